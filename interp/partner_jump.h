// Moving the run to the partner of a control line: the end of a loop, the else
// or end of an "if", as the block scanner (interp/block_scan.h) found it.
#pragma once

#include <string_view>

namespace ixo {

class Engine;

// Continues the run at partner_line. When the scan found no partner (kNotFound)
// the script's structure is broken there: structure_error is reported and the
// running event ends, since the run cannot step over a block it cannot close.
// Gives whether the run continues at the partner.
bool JumpToPartner(Engine& engine, int partner_line, std::string_view structure_error);

}  // namespace ixo
