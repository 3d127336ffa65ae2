/*
 * Converts between 8-bit RGB pixels and PNG files held in strings; zlib does the packing and the
 * CRCs. The encoder filters the rows, packs them as one stream and writes that as a single IDAT
 * chunk. The decoder walks and checks the chunks first, then unpacks the joined IDAT data and
 * undoes the filters from the top row down, since a row may need the finished one above it. Both
 * directions use the same predictor, so what one subtracts the other adds back.
 */
#include "orv/PngCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace orvtest {

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Far larger than any screen; keeps a damaged header from asking for gigabytes.
const uint64_t kMaxPixels = uint64_t(1) << 26;

// PNG stores its integers high byte first: 0x0102 goes out as 00 00 01 02.
void putBe32(std::string& out, uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// The casts to unsigned char keep a byte of 0x80 or more from being sign-extended over the higher
// bits. The caller makes sure that four bytes exist from at on.
uint32_t be32(const std::string& in, size_t at)
{
    return uint32_t((unsigned char)in[at]) << 24 | uint32_t((unsigned char)in[at + 1]) << 16 |
           uint32_t((unsigned char)in[at + 2]) << 8 | uint32_t((unsigned char)in[at + 3]);
}

// Appends length, type, data and CRC, so a chunk takes 12 bytes more than its data. The type must
// have four characters.
void putChunk(std::string& out, const char* type, const unsigned char* data, size_t size)
{
    putBe32(out, uint32_t(size));
    const size_t typeAt = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), size);
    // the CRC covers the type and the data, not the length
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + typeAt), uInt(size + 4));
    putBe32(out, uint32_t(crc));
}

// Picks whichever of a (left), b (above) and c (above left) is nearest to a + b - c. Ties go to a,
// then b, an order PNG fixes, so it must not change. With 10, 20 and 12, p is 18 and the distances
// are 8, 2 and 6: the result is 20.
int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Filtered value of byte i of a row for filter type f, bpp bytes per pixel; prev is the row
// above (all zeros for the first row).
unsigned char predictor(int f, const unsigned char* row, const unsigned char* prev, size_t i, size_t bpp)
{
    // The first pixel of a row has no left neighbour, so a and c count as 0 there.
    const int a = i >= bpp ? row[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
    switch (f) {
    case 1: return (unsigned char)a;
    case 2: return (unsigned char)b;
    // The sum is an int and does not wrap at 256: 200 and 100 give 150.
    case 3: return (unsigned char)((a + b) / 2);
    case 4: return (unsigned char)paeth(a, b, c);
    default: return 0;
    }
}

}  // namespace

// rgb holds width * height * 3 bytes, rows top down without padding. The result is empty for bad
// arguments or when zlib fails.
std::string encodePng(int width, int height, const unsigned char* rgb)
{
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxPixels || rgb == nullptr)
        return std::string();
    const size_t rowBytes = size_t(width) * 3;
    // Each row goes with the filter whose output is smallest as signed bytes, the usual guess at
    // what deflate packs best; flat areas and gradients of a window then cost almost nothing.
    std::vector<unsigned char> raw(size_t(height) * (rowBytes + 1));
    std::vector<unsigned char> zero(rowBytes, 0), trial(rowBytes);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgb + size_t(y) * rowBytes;
        const unsigned char* prev = y > 0 ? row - rowBytes : zero.data();
        // Each row in raw is one filter type byte followed by the filtered pixels, hence rowBytes
        // + 1.
        unsigned char* out = &raw[size_t(y) * (rowBytes + 1)];
        // A row like the one above (most rows of a window's flat areas) filters to zeros by Up, which
        // no filter beats but None of a black row: the choice the trials below would make.
        if (y > 0 && memcmp(row, prev, rowBytes) == 0) {
            out[0] = std::all_of(row, row + rowBytes, [](unsigned char b) { return b == 0; }) ? 0 : 2;
            memset(out + 1, 0, rowBytes);
            continue;
        }
        // Starting at the maximum lets filter 0 run to its end, so the row is filled in whatever
        // the later trials give.
        uint64_t best = UINT64_MAX;
        for (int f = 0; f < 5; ++f) {
            uint64_t cost = 0;
            size_t i = 0;
            // a trial that cannot come out smaller than the best one yet is given up
            for (; i < rowBytes && cost < best; ++i) {
                // The difference wraps modulo 256, and the decoder's addition wraps it back: 5
                // with a prediction of 250 is stored as 11.
                trial[i] = (unsigned char)(row[i] - predictor(f, row, prev, i, 3));
                // Read as signed, a byte of 255 is -1 and costs 1, as a small step down should.
                cost += (unsigned)abs((signed char)trial[i]);
            }
            // A trial that was given up holds only part of a row and must not be copied. On equal
            // cost the lower filter number stays.
            if (i == rowBytes && cost < best) {
                best = cost;
                out[0] = (unsigned char)f;
                memcpy(out + 1, trial.data(), rowBytes);
            }
        }
    }
    // packedSize goes in as the room there is, enough for the worst case, and comes back as the
    // size used, which the IDAT chunk takes.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    // the quickest level: the window tests keep a picture per step, and the filters above already
    // leave deflate mostly runs of zeros
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK)
        return std::string();

    std::string png(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    std::string header;
    putBe32(header, uint32_t(width));
    putBe32(header, uint32_t(height));
    // The length 5 is given because the literal holds zero bytes, at which a plain C string would
    // end.
    header += std::string("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB, deflate, filtered, not interlaced
    putChunk(png, "IHDR", reinterpret_cast<const unsigned char*>(header.data()), header.size());
    putChunk(png, "IDAT", packed.data(), packedSize);
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

// On failure the size is 0, rgb is empty and error says why; width and height are set only once
// the whole picture is decoded.
bool decodePng(const std::string& bytes, int& width, int& height, std::vector<unsigned char>& rgb, std::string& error)
{
    width = height = 0;
    rgb.clear();
    if (bytes.size() < sizeof kSignature || memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        error = "not a PNG file (no PNG signature)";
        return false;
    }
    uint32_t w = 0, h = 0;
    // A colorType of -1 also means that no IHDR has been read yet.
    int depth = 0, colorType = -1;
    std::string palette, idat;
    bool ended = false;
    for (size_t at = sizeof kSignature; !ended;) {
        // 12 bytes are the smallest chunk: length, type and CRC without data. The subtraction
        // cannot wrap, as at never moves past the end of the file.
        if (bytes.size() - at < 12) {
            error = "the file ends inside a chunk or before its IEND chunk";
            return false;
        }
        const uint32_t size = be32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        // The length comes from the file, so it is compared with what is left before anything is
        // read by it.
        if (size > bytes.size() - at - 12) {
            error = "chunk " + type + " runs past the end of the file";
            return false;
        }
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), uInt(size + 4));
        if (uint32_t(crc) != be32(bytes, at + 8 + size)) {
            error = "chunk " + type + " has a wrong CRC (the file is damaged)";
            return false;
        }
        const std::string data = bytes.substr(at + 8, size);
        at += 12 + size_t(size);
        if (colorType < 0 && type != "IHDR") {
            error = "the first chunk is " + type + ", not IHDR";
            return false;
        }
        if (type == "IHDR") {
            if (size != 13 || colorType >= 0) {
                error = "IHDR is not a single chunk of 13 bytes";
                return false;
            }
            w = be32(data, 0);
            h = be32(data, 4);
            depth = (unsigned char)data[8];
            colorType = (unsigned char)data[9];
            if (data[10] != 0 || data[11] != 0) {
                error = "unknown compression or filter method";
                return false;
            }
            if (data[12] != 0) {
                error = "interlaced PNG files are not read";
                return false;
            }
        } else if (type == "PLTE") {
            palette = data;
        } else if (type == "IDAT") {
            // The packed stream may be split between chunks at any byte, so the pieces are joined
            // before unpacking.
            idat += data;
        } else if (type == "IEND") {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            // A first letter in upper case (bit 0x20 clear) marks a chunk a reader has to
            // understand; others, such as tEXt, are skipped.
            error = "unknown critical chunk " + type;
            return false;
        }
    }
    // samples per pixel and the bit depths PNG allows for each colour type
    int channels = 0;
    bool depthOk = false;
    switch (colorType) {
    case 0: channels = 1; depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 2: channels = 3; depthOk = depth == 8 || depth == 16; break;
    case 3: channels = 1; depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 4: channels = 2; depthOk = depth == 8 || depth == 16; break;
    case 6: channels = 4; depthOk = depth == 8 || depth == 16; break;
    default: break;
    }
    if (!depthOk) {
        error = "colour type " + std::to_string(colorType) + " with " + std::to_string(depth) + " bits is not PNG";
        return false;
    }
    // Checked before the buffers are allocated. As neither side is 0, the limit also keeps both
    // small enough for the int results.
    if (w == 0 || h == 0 || uint64_t(w) * h > kMaxPixels) {
        error = "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return false;
    }
    if (colorType == 3 && (palette.empty() || palette.size() % 3 != 0 || palette.size() > 256 * 3)) {
        error = "a palette picture without a valid PLTE chunk";
        return false;
    }
    if (idat.empty()) {
        error = "no IDAT chunk";
        return false;
    }

    const size_t bitsPerPixel = size_t(channels) * depth;
    // Rows are padded to whole bytes: 10 pixels of 1 bit take 2 bytes, and bpp is then 1.
    const size_t rowBytes = (size_t(w) * bitsPerPixel + 7) / 8;
    const size_t bpp = (bitsPerPixel + 7) / 8;   // the filters' step: whole bytes, at least one
    std::vector<unsigned char> raw(size_t(h) * (rowBytes + 1));
    uLongf rawSize = uLongf(raw.size());
    const int z = uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size()));
    // A stream that unpacks to too little still gives Z_OK, so the size is compared as well.
    if (z != Z_OK || rawSize != raw.size()) {
        error = z == Z_OK || z == Z_BUF_ERROR ? "the image data has not the size of the picture"
                                              : std::string("the image data cannot be unpacked: ") + zError(z);
        return false;
    }

    std::vector<unsigned char> zero(rowBytes, 0);
    rgb.resize(size_t(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y) {
        unsigned char* row = &raw[size_t(y) * (rowBytes + 1)];
        const int filter = row[0];
        ++row;
        // row already points past its own filter byte, so the pixels above start rowBytes + 1
        // earlier. They have been unfiltered in place by then.
        const unsigned char* prev = y > 0 ? row - rowBytes - 1 : zero.data();
        if (filter > 4) {
            error = "row " + std::to_string(y) + " has the unknown filter type " + std::to_string(filter);
            rgb.clear();
            return false;
        }
        // This must run from left to right: the predictor reads bytes of this row that are already
        // restored.
        for (size_t i = 0; i < rowBytes; ++i) row[i] = (unsigned char)(row[i] + predictor(filter, row, prev, i, bpp));

        unsigned char* out = &rgb[size_t(y) * w * 3];
        for (uint32_t x = 0; x < w; ++x, out += 3) {
            // the first three samples (grey is one, repeated), scaled to 8 bits
            unsigned int s[3];
            // Alpha is dropped: grey with alpha gives one sample here, RGBA three, while the
            // sample index below still steps over all channels.
            const int take = channels >= 3 ? 3 : 1;
            for (int c = 0; c < take; ++c) {
                const size_t sample = size_t(x) * channels + c;
                if (depth == 16) {
                    const unsigned int v = unsigned(row[sample * 2]) << 8 | row[sample * 2 + 1];
                    // Rounds to the nearest value: 65535 becomes 255 and 257 becomes 1.
                    s[c] = (v * 255 + 32767) / 65535;
                } else if (depth == 8) {
                    s[c] = row[sample];
                } else {
                    const size_t bit = sample * depth;
                    // The leftmost pixel sits in the highest bits. At depth 2, sample 1 starts at
                    // bit 2, so the byte is shifted right by 4 and masked with 3.
                    const unsigned int v = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
                    // A palette index stays as it is, while grey is stretched to the full range: a
                    // 2-bit 1 becomes 85.
                    s[c] = colorType == 3 ? v : v * 255 / ((1u << depth) - 1);
                }
            }
            if (colorType == 3) {
                // A palette may have fewer entries than the depth can address, so each index is
                // checked before the lookup.
                if (size_t(s[0]) * 3 >= palette.size()) {
                    error = "pixel " + std::to_string(x) + "," + std::to_string(y) + " has an index past the palette";
                    rgb.clear();
                    return false;
                }
                for (int c = 0; c < 3; ++c) out[c] = (unsigned char)palette[s[0] * 3 + c];
            } else if (take == 1) {
                out[0] = out[1] = out[2] = (unsigned char)s[0];
            } else {
                for (int c = 0; c < 3; ++c) out[c] = (unsigned char)s[c];
            }
        }
    }
    width = int(w);
    height = int(h);
    return true;
}

}  // namespace orvtest
