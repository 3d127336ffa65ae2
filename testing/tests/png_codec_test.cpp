// The pictures' PNG files: what is written reads back pixel for pixel, files made by hand to the
// PNG rules (every row filter, the other colour types) read as those rules say, and a damaged or
// foreign file gives false with its reason rather than a crash or a wrong picture.
#include "orv/gtest.h"
#include "orv/PngCodec.h"
#include "orv/TestEnv.h"

#include <windows.h>
#include <cstdint>
#include <zlib.h>

namespace {

// Pixels that make each row filter the best somewhere: flat runs, gradients across and down,
// and noise.
std::vector<unsigned char> testPixels(int width, int height)
{
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    uint32_t seed = 2463534242u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            switch ((y / 3) % 4) {
            case 0: p[0] = 200, p[1] = 16, p[2] = 255; break;
            case 1: p[0] = (unsigned char)(x * 7), p[1] = (unsigned char)(x * 3 + 1), p[2] = (unsigned char)(255 - x); break;
            case 2: p[0] = (unsigned char)(y * 11), p[1] = (unsigned char)(x + y), p[2] = (unsigned char)(y * 5); break;
            default: p[0] = (unsigned char)seed, p[1] = (unsigned char)(seed >> 8), p[2] = (unsigned char)(seed >> 16);
            }
        }
    return rgb;
}

void putBe32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(v >> shift));
}

std::string chunk(const std::string& type, const std::string& data)
{
    std::string c;
    putBe32(c, uint32_t(data.size()));
    std::string body = type + data;
    c += body;
    putBe32(c, uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return c;
}

std::string header(uint32_t width, uint32_t height, int depth, int colorType, int interlace = 0)
{
    std::string h;
    putBe32(h, width);
    putBe32(h, height);
    h += char(depth);
    h += char(colorType);
    h += '\0';
    h += '\0';
    h += char(interlace);
    return h;
}

std::string packed(const std::string& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

// A PNG file of the given chunks: signature, IHDR, what comes between, IDAT of raw, IEND.
std::string pngFile(const std::string& ihdr, const std::string& raw, const std::string& between = std::string())
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + between + chunk("IDAT", packed(raw)) +
           chunk("IEND", "");
}

std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s += char(v);
    return s;
}

}  // namespace

TEST(PngCodec, WhatIsWrittenReadsBackPixelForPixelAtOddSizes)
{
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {5, 7}, {13, 17}, {255, 2}, {257, 13}, {1280, 1024}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::vector<unsigned char> rgb = testPixels(size.width, size.height);
        const std::string png = orvtest::encodePng(size.width, size.height, rgb.data());
        int width = 0, height = 0;
        std::vector<unsigned char> back;
        std::string error;
        ASSERT_TRUE(orvtest::decodePng(png, width, height, back, error)) << error;
        EXPECT_EQ(size.width, width);
        EXPECT_EQ(size.height, height);
        EXPECT_TRUE(back == rgb);
    }
    EXPECT_EQ("", orvtest::encodePng(0, 5, testPixels(1, 5).data()));
    EXPECT_EQ("", orvtest::encodePng(5, -1, testPixels(5, 1).data()));
}

// savePicture and readPicture through real files, as the window tests keep and read them.
TEST(PngCodec, AKeptPictureIsPutInPlaceAndReadsBackFromItsFile)
{
    const std::string dir = orvtest::fixtureDir() + "/kept";
    CreateDirectoryA(orvtest::windowsPath(dir).c_str(), NULL);
    ASSERT_TRUE(SetEnvironmentVariableA("ORV_SCREENSHOT_DIR", dir.c_str()));
    const int width = 37, height = 11;
    std::vector<unsigned int> bgrx(width * height);
    for (size_t i = 0; i < bgrx.size(); ++i) bgrx[i] = 0xFF000000u | unsigned(i * 2654435761u >> 8);
    ASSERT_TRUE(orvtest::savePicture("kept_picture", width, height, bgrx.data()));
    orvtest::Picture picture;
    ASSERT_TRUE(orvtest::readPicture(dir + "/kept_picture.png", picture));
    ASSERT_EQ(width, picture.width);
    ASSERT_EQ(height, picture.height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned int v = bgrx[size_t(y) * width + x];
            ASSERT_EQ(RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF), picture.pixel(x, y)) << x << "," << y;
        }
    // nothing is left under the name it was written with
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(orvtest::windowsPath(dir + "/*.png").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_STREQ("kept_picture.png", found.cFileName);
    EXPECT_FALSE(FindNextFileA(h, &found)) << found.cFileName;
    FindClose(h);
    SetEnvironmentVariableA("ORV_SCREENSHOT_DIR", NULL);
}

// Rows filtered by hand as the PNG rules define each filter: 2x2 RGB, the second row's bytes are
// the filter's differences to the expected pixels (a = left, b = above, c = above left).
TEST(PngCodec, EachRowFilterIsUndoneAsPngDefinesIt)
{
    // first row (filter 0): (10,20,30) (50,60,70); second row expected: (15,25,35) (100,90,80)
    const struct {
        const char* filter;
        std::string secondRow;
    } rows[] = {
        {"none", bytes({0, 15, 25, 35, 100, 90, 80})},
        {"sub", bytes({1, 15, 25, 35, 100 - 15, 90 - 25, 80 - 35})},
        {"up", bytes({2, 5, 5, 5, 50, 30, 10})},
        // average: floor((a + b) / 2); no left pixel counts as 0
        {"average", bytes({3, 15 - 5, 25 - 10, 35 - 15, 100 - (15 + 50) / 2, 90 - (25 + 60) / 2, 80 - (35 + 70) / 2})},
        // paeth: p = a + b - c; the nearest of a, b, c to p, in that order on ties
        // pixel 0: a = c = 0, b = 10/20/30 -> b; pixel 1: a = 15, b = 50, c = 10, p = 55 -> b (50)
        {"paeth", bytes({4, 15 - 10, 25 - 20, 35 - 30, 100 - 50, 90 - 60, 80 - 70})},
    };
    const std::vector<unsigned char> expected = {10, 20, 30, 50, 60, 70, 15, 25, 35, 100, 90, 80};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.filter);
        const std::string raw = bytes({0, 10, 20, 30, 50, 60, 70}) + row.secondRow;
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        std::string error;
        ASSERT_TRUE(orvtest::decodePng(pngFile(header(2, 2, 8, 2), raw), width, height, rgb, error)) << error;
        EXPECT_TRUE(rgb == expected);
    }
    // more of the filters' rules, each 2 x 2 pixels
    const struct {
        const char* what;
        std::string file;
        std::vector<unsigned char> rgb;
    } more[] = {
        // paeth, the left pixel nearest: pixel 1 has a = 100, b = 20, c = 30, so p = 90 and a is taken
        // (pixel 0 takes b, 30, as above)
        {"paeth takes a", pngFile(header(2, 2, 8, 2), bytes({0, 30, 30, 30, 20, 20, 20}) + bytes({4, 70, 70, 70, 1, 2, 3})),
         {30, 30, 30, 20, 20, 20, 100, 100, 100, 101, 102, 103}},
        // paeth, b and c as near: a = 13, b = 4, c = 10, p = 7, |p - b| = |p - c| = 3: b is taken
        {"paeth prefers b to c", pngFile(header(2, 2, 8, 2), bytes({0, 10, 10, 10, 4, 4, 4}) + bytes({4, 3, 3, 3, 1, 1, 1})),
         {10, 10, 10, 4, 4, 4, 13, 13, 13, 5, 5, 5}},
        // the left byte of a filter is a whole pixel back, one byte for 8-bit grey...
        {"sub on grey", pngFile(header(2, 2, 8, 0), bytes({1, 10, 5}) + bytes({1, 200, 100})),
         {10, 10, 10, 15, 15, 15, 200, 200, 200, 44, 44, 44}},
        // ...four for RGBA, whose alpha is dropped after the filter
        {"average on RGBA", pngFile(header(2, 2, 8, 6), bytes({1, 10, 20, 30, 40, 1, 2, 3, 4}) +
                                                           bytes({3, 5, 10, 15, 20, 1, 1, 1, 1})),
         {10, 20, 30, 11, 22, 33, 10, 20, 30, 11, 22, 32}},
    };
    for (const auto& c : more) {
        SCOPED_TRACE(c.what);
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        std::string error;
        ASSERT_TRUE(orvtest::decodePng(c.file, width, height, rgb, error)) << error;
        EXPECT_TRUE(rgb == c.rgb);
    }
}

TEST(PngCodec, OtherColourTypesAndDepthsReadAsRgb)
{
    const std::string palette = chunk("PLTE", bytes({255, 0, 0, 0, 0, 255, 9, 8, 7}));
    const struct {
        const char* what;
        std::string file;
        std::vector<unsigned char> rgb;   // 3 x 1 pixels expected
    } cases[] = {
        {"grey, 8 bits", pngFile(header(3, 1, 8, 0), bytes({0, 0, 128, 255})), {0, 0, 0, 128, 128, 128, 255, 255, 255}},
        // 16 bits to 8 rounds to the nearest: 0x12F0 is 18.86
        {"grey, 16 bits", pngFile(header(3, 1, 16, 0), bytes({0, 0x12, 0xF0, 0x80, 0x00, 0xFF, 0xFF})),
         {19, 19, 19, 0x80, 0x80, 0x80, 255, 255, 255}},
        // 2 bits: 00 01 11 -> 0, 85, 255
        {"grey, 2 bits", pngFile(header(3, 1, 2, 0), bytes({0, 0x1C})), {0, 0, 0, 85, 85, 85, 255, 255, 255}},
        {"grey and alpha", pngFile(header(3, 1, 8, 4), bytes({0, 7, 0, 70, 255, 200, 1})),
         {7, 7, 7, 70, 70, 70, 200, 200, 200}},
        {"RGB, 16 bits", pngFile(header(3, 1, 16, 2), bytes({0, 0xFF, 0xFF, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7})),
         {255, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"RGBA", pngFile(header(3, 1, 8, 6), bytes({0, 1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255})), {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // 4 bits: indices 2, 0, 1
        {"palette, 4 bits", pngFile(header(3, 1, 4, 3), bytes({0, 0x20, 0x10}), palette), {9, 8, 7, 255, 0, 0, 0, 0, 255}},
        // 1 bit: 1 0 1
        {"palette, 1 bit", pngFile(header(3, 1, 1, 3), bytes({0, 0xA0}), palette), {0, 0, 255, 255, 0, 0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        std::string error;
        ASSERT_TRUE(orvtest::decodePng(c.file, width, height, rgb, error)) << error;
        EXPECT_EQ(3, width);
        EXPECT_EQ(1, height);
        EXPECT_TRUE(rgb == c.rgb);
    }
}

TEST(PngCodec, ADamagedOrForeignFileGivesFalseWithItsReason)
{
    const std::vector<unsigned char> pixels = testPixels(9, 6);
    const std::string good = orvtest::encodePng(9, 6, pixels.data());
    const size_t idatData = 8 + 25 + 8;   // signature, IHDR chunk, IDAT's length and type
    std::string flipped = good;
    flipped[idatData + 3] ^= 0x40;
    const std::string rgbRow = bytes({0, 1, 2, 3});
    const struct {
        const char* what;
        std::string file;
        const char* reason;   // a part of the message
    } cases[] = {
        {"empty", "", "signature"},
        {"a BMP file", "BM" + std::string(60, '\0'), "signature"},
        {"cut inside the signature", good.substr(0, 5), "signature"},
        {"cut inside IHDR's length and type", good.substr(0, 14), "ends inside a chunk"},
        {"cut inside IHDR", good.substr(0, 20), "runs past the end"},
        {"cut inside IDAT", good.substr(0, idatData + 10), "runs past the end"},
        {"without IEND", good.substr(0, good.size() - 12), "IEND"},
        {"a changed byte in IDAT", flipped, "CRC"},
        {"IDAT before IHDR", std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IDAT", packed(rgbRow)), "not IHDR"},
        {"interlaced", pngFile(header(1, 1, 8, 2, 1), rgbRow), "interlaced"},
        {"RGB at 4 bits", pngFile(header(1, 1, 4, 2), rgbRow), "is not PNG"},
        {"colour type 5", pngFile(header(1, 1, 8, 5), rgbRow), "is not PNG"},
        {"no width", pngFile(header(0, 1, 8, 2), rgbRow), "out of range"},
        {"a size of gigabytes", pngFile(header(100000, 100000, 8, 2), rgbRow), "out of range"},
        {"rows missing", pngFile(header(1, 2, 8, 2), rgbRow), "size of the picture"},
        {"a row too many", pngFile(header(1, 1, 8, 2), rgbRow + rgbRow), "size of the picture"},
        {"IDAT not deflate", std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header(1, 1, 8, 2)) +
                                 chunk("IDAT", "not deflate data") + chunk("IEND", ""),
         "cannot be unpacked"},
        {"filter type 5", pngFile(header(1, 1, 8, 2), bytes({5, 1, 2, 3})), "filter type 5"},
        {"palette without PLTE", pngFile(header(1, 1, 8, 3), bytes({0, 0})), "PLTE"},
        {"index past the palette", pngFile(header(1, 1, 8, 3), bytes({0, 2}), chunk("PLTE", bytes({1, 2, 3}))),
         "past the palette"},
        {"unknown critical chunk", pngFile(header(1, 1, 8, 2), rgbRow, chunk("ZZZZ", "x")), "critical chunk ZZZZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int width = 7, height = 7;
        std::vector<unsigned char> rgb(5);
        std::string error;
        EXPECT_FALSE(orvtest::decodePng(c.file, width, height, rgb, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        EXPECT_EQ(0, width);
        EXPECT_TRUE(rgb.empty());
    }
    // an ancillary chunk the reader does not know is passed over
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::string error;
    EXPECT_TRUE(orvtest::decodePng(pngFile(header(1, 1, 8, 2), rgbRow, chunk("tEXt", "Title\0x")), width, height, rgb,
                                   error))
        << error;

    // through a file: a missing one and a damaged one give false, and no picture
    const std::string dir = orvtest::fixtureDir();
    orvtest::Picture picture;
    picture.width = 3;
    EXPECT_FALSE(orvtest::readPicture(dir + "/no-such-picture.png", picture));
    EXPECT_EQ(0, picture.width);
    HANDLE f = CreateFileA(orvtest::windowsPath(dir + "/damaged.png").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    DWORD n = 0;
    WriteFile(f, flipped.data(), DWORD(flipped.size()), &n, NULL);
    CloseHandle(f);
    EXPECT_FALSE(orvtest::readPicture(dir + "/damaged.png", picture));
    EXPECT_EQ(0, picture.width);
    EXPECT_TRUE(picture.rgb.empty());
}
