// Runs of 24- or 32-bit pixels handled whole: the colour bytes are the first
// three of each pixel, and the fourth byte of a 32-bit pixel belongs to the
// destination, which keeps it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ixo::graphics::kernel {

// How many of the first count pixels in a row are (CountKeyed) or are not
// (CountUnkeyed) the key colour, key holding its blue, green and red bytes.
size_t CountKeyed(const uint8_t* pixels, size_t count, int bytes, const uint8_t key[3]);
size_t CountUnkeyed(const uint8_t* pixels, size_t count, int bytes, const uint8_t key[3]);

// Copies the colour bytes of count pixels between two images of the same depth.
void CopyColours(uint8_t* to, const uint8_t* from, size_t count, int bytes);

// Sets the colour bytes of count 32-bit pixels to blue, green and red.
void FillColours32(uint8_t* pixels, size_t count, uint32_t blue_green_red);

// True when count pixels of the same depth have the same colour bytes.
bool SameColours(const uint8_t* a, const uint8_t* b, size_t count, int bytes);

}  // namespace ixo::graphics::kernel
