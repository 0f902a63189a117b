/*
 * Feeds script lines into the engine: the image is rebuilt, the block and decoded-line state are
 * reset, and loader warnings go to the error hook when one is set. LoadScript reads the whole file
 * in binary, decodes it and hands the lines on.
 */
#include "interp/script_loader.h"

#include <fstream>
#include <iterator>

#include "interp/engine.h"
#include "interp/script_file.h"

namespace ixo {

void LoadScriptLines(Engine& engine, const std::vector<std::string>& lines) {
  engine.script.Load(lines);
  engine.blocks.Reset();
  engine.decoded_lines.Reset();
  if (engine.hooks.on_error_report)
    for (const std::string& warning : engine.script.warnings()) engine.hooks.on_error_report(warning);
}

Expected<void> LoadScript(Engine& engine, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    engine.script.Clear();
    engine.platform.application->RequestTerminate();
    return Fail("cannot read " + path);
  }
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  LoadScriptLines(engine, DecodeScriptFile(std::move(bytes)));
  return {};
}

}  // namespace ixo
