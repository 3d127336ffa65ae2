// PNG pictures made and read in the test's own process (zlib does the deflate and the CRCs):
// the suite keeps about a thousand pictures, and a program started for each one cost more
// than the test that drew it.
#pragma once
#include <string>
#include <vector>

namespace orvtest {

// The bytes of a PNG file of an 8-bit RGB picture (rows top-down, width * height * 3 bytes);
// "" when the size is not a picture's.
std::string encodePng(int width, int height, const unsigned char* rgb);

// Reads PNG bytes into 8-bit RGB, rows top-down: every colour type (grey, RGB, palette, and
// those with alpha, whose alpha is dropped) at every bit depth PNG allows, not interlaced.
// False with what is wrong in error when the bytes are not such a picture.
bool decodePng(const std::string& bytes, int& width, int& height, std::vector<unsigned char>& rgb,
               std::string& error);

}  // namespace orvtest
