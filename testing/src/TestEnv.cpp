#include "orv/TestEnv.h"
#include "orv/PngCodec.h"
#include "orv/RootImage.h"

#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <time.h>
#include <vector>

namespace orvtest {

long long nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string env(const char* name)
{
    char buf[4096];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return (n > 0 && n < sizeof buf) ? std::string(buf, n) : std::string();
}

std::string windowsPath(const std::string& unixPath)
{
    std::string w = "Z:" + unixPath;
    for (char& c : w)
        if (c == '/') c = '\\';
    while (w.size() > 3 && w.back() == '\\') w.pop_back();
    return w;
}

std::string fixtureDir()
{
    std::string dir = env("ORV_FIXTURE_DIR");
    if (dir.empty()) {
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        return tmp;
    }
    CreateDirectoryA(windowsPath(dir).c_str(), NULL);
    return dir;
}

std::string readFile(const std::string& windowsPath, const std::string& ifMissing)
{
    HANDLE f = CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) return ifMissing;
    std::string bytes;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(f, buf, sizeof buf, &n, NULL) && n > 0) bytes.append(buf, n);
    CloseHandle(f);
    return bytes;
}

HeldFile::HeldFile(const std::string& windowsPath)
    : handle_(CreateFileA(windowsPath.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                          0, NULL))
{
}

HeldFile::~HeldFile()
{
    if (isOpen()) CloseHandle(handle_);
}

bool HeldFile::isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

std::string HeldFile::read()
{
    std::string bytes;
    if (!isOpen() || SetFilePointer(handle_, 0, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return bytes;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(handle_, buf, sizeof buf, &n, NULL) && n > 0) bytes.append(buf, n);
    return bytes;
}

static void removeTree(const std::string& path)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(full);
            else DeleteFileA(full.c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
}

std::string makeScratchFolder(const std::string& name)
{
    std::string base = fixtureDir();
    std::string path = (base.size() > 1 && base[1] == ':') ? base : windowsPath(base);
    while (!path.empty() && path.back() == '\\') path.pop_back();
    path += "\\" + name;
    removeTree(path);
    CreateDirectoryA(path.c_str(), NULL);
    return path;
}

size_t countOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

unsigned int Picture::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
    const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

int Picture::count(unsigned int colorref, int left, int top, int right, int bottom) const
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (pixel(x, y) == colorref) ++n;
    return n;
}

std::string Picture::lightAreaProblem(int left, int top, int right, int bottom, int minDark) const
{
    int light = 0, dark = 0, total = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
            const int luma = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
            ++total;
            if (luma >= 160) ++light;
            else if (luma < 100) ++dark;
        }
    char what[200];
    if (total == 0) {
        snprintf(what, sizeof what, "the area (%d,%d)-(%d,%d) is outside the picture", left, top, right, bottom);
        return what;
    }
    if (light * 2 < total || dark < minDark) {
        snprintf(what, sizeof what, "the area (%d,%d)-(%d,%d) has %d light and %d dark pixels of %d: %s", left, top, right,
                 bottom, light, dark, total,
                 light * 2 < total ? "its light background is missing" : "no text can be seen on it");
        return what;
    }
    return std::string();
}

std::vector<int> Picture::textRows(int left, int top, int right, int bottom) const
{
    std::vector<int> rows;
    int start = -1;
    for (int y = top; y < bottom; ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x) {
            const unsigned int c = pixel(x, y);
            if (c != 0xFFFFFFFFu && (c & 0xFF) < 90 && ((c >> 8) & 0xFF) < 90 && ((c >> 16) & 0xFF) < 90)
                ++dark;
        }
        if (dark > 0 && start < 0)
            start = y;
        if ((dark == 0 || y == bottom - 1) && start >= 0) {
            if (y - start >= 4)
                rows.push_back((start + y) / 2);
            start = -1;
        }
    }
    return rows;
}

// Writes an 8-bit RGB picture as a PNG file (Windows path).
static bool writePng(const std::string& windowsPath, int width, int height, const unsigned char* rgb)
{
    const std::string png = encodePng(width, height, rgb);
    if (png.empty()) return false;
    HANDLE f = CreateFileA(windowsPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    const bool ok = WriteFile(f, png.data(), DWORD(png.size()), &n, NULL) && n == png.size();
    CloseHandle(f);
    if (!ok) DeleteFileA(windowsPath.c_str());
    return ok;
}

bool readPicture(const std::string& unixPath, Picture& picture)
{
    picture = Picture();
    HeldFile file(windowsPath(unixPath));
    if (!file.isOpen()) {
        fprintf(stderr, "orvtest: cannot open the picture %s (error %lu)\n", unixPath.c_str(),
                (unsigned long)GetLastError());
        return false;
    }
    std::string error;
    if (!decodePng(file.read(), picture.width, picture.height, picture.rgb, error)) {
        fprintf(stderr, "orvtest: cannot read the picture %s: %s\n", unixPath.c_str(), error.c_str());
        picture = Picture();
        return false;
    }
    return true;
}

// 8-bit RGB of pixels given as 32-bit BGRX words (a 32-bit DIB's layout)
static std::vector<unsigned char> rgbOf(const unsigned int* bgrx, size_t pixels)
{
    std::vector<unsigned char> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        rgb[i * 3] = (unsigned char)(bgrx[i] >> 16);
        rgb[i * 3 + 1] = (unsigned char)(bgrx[i] >> 8);
        rgb[i * 3 + 2] = (unsigned char)bgrx[i];
    }
    return rgb;
}

// On a palette display the X server holds colour indices of the colour map Wine made for its
// windows. No window manager runs on the test's display to install that map, so the root
// window's own map is the one in force, and a picture read from the root through it shows
// most colours as black (only the indices the two maps happen to share come out right). There
// the picture is read through GDI instead, which turns every index into the colour the program
// asked for, as a user sees it once the map is installed.
static bool gdiScreenshot(int& width, int& height, std::vector<unsigned char>& rgb)
{
    HDC screen = GetDC(NULL);
    if (screen == NULL) return false;
    width = GetDeviceCaps(screen, HORZRES);
    height = GetDeviceCaps(screen, VERTRES);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;   // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC mem = dib != NULL ? CreateCompatibleDC(screen) : NULL;
    bool ok = false;
    if (mem != NULL) {
        HGDIOBJ old = SelectObject(mem, dib);
        ok = BitBlt(mem, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
        GdiFlush();
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    ReleaseDC(NULL, screen);
    if (ok) {
        rgb = rgbOf(static_cast<const unsigned int*>(bits), size_t(width) * height);
    }
    if (dib != NULL) DeleteObject(dib);
    return ok;
}

// The name a picture is written under before it is put in place as NAME.png: two runs of one
// test in one build folder write the same picture, and a read of the shared name could meet the
// other run's half-written file. (The test's scratch folder, made by mktemp, tells the runs apart.)
static std::string ownName(const std::string& name)
{
    const std::string scratch = env("ORV_FIXTURE_DIR");
    return "." + name + "." +
           std::to_string(scratch.empty() ? size_t(GetTickCount()) : std::hash<std::string>()(scratch));
}

// Writes the picture under the test's own name in dir, reads it back from there into picture
// when one is given (so a test checks the file that is kept), then puts it in place as NAME.png.
static bool keepPicture(const std::string& dir, const std::string& name, int width, int height,
                        const unsigned char* rgb, Picture* picture = nullptr)
{
    const std::string ownPng = dir + "/" + ownName(name) + ".png";
    if (!writePng(windowsPath(ownPng), width, height, rgb)) return false;
    const bool read = picture == nullptr || readPicture(ownPng, *picture);
    const bool placed = MoveFileExA(windowsPath(ownPng).c_str(), windowsPath(dir + "/" + name + ".png").c_str(),
                                    MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!placed) DeleteFileA(windowsPath(ownPng).c_str());
    return read && placed;
}

bool screenshot(const std::string& name, Picture* picture)
{
    std::string dir = env("ORV_SCREENSHOT_DIR");
    if (dir.empty()) return false;
    // Wine hands a window's drawing to the X server from its message loop, at most every few
    // tens of milliseconds: give it that time, and a look at the queue (PM_NOREMOVE dispatches
    // nothing posted), so what the program drew is on the screen.
    GdiFlush();
    MSG msg;
    for (int i = 0; i < 3; ++i) {
        PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);
        Sleep(40);
    }
    HDC screen = GetDC(NULL);
    const bool palette = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(NULL, screen);
    std::string error;
    auto grab = [&](int& width, int& height, std::vector<unsigned char>& rgb) {
        if (palette ? gdiScreenshot(width, height, rgb) : readRootImage(width, height, rgb, error)) return true;
        fprintf(stderr, "orvtest: no screenshot %s: %s\n", name.c_str(),
                palette ? "the screen cannot be read through GDI" : error.c_str());
        return false;
    };
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    if (!grab(width, height, rgb)) return false;
    // Another program's last drawing reaches the X server only when its own message loop hands it
    // over, which a grab in this process can beat: the screen is read again until two reads
    // 100 ms apart agree (at most 2 s; a blinking caret or a clock may never hold still).
    // on the monotonic clock: GetTickCount stands still while the wineserver is starved
    const long long until = nowMs() + 2000;
    for (;;) {
        PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);
        Sleep(100);
        int laterWidth = 0, laterHeight = 0;
        std::vector<unsigned char> later;
        if (!grab(laterWidth, laterHeight, later)) return false;
        const bool settled = laterWidth == width && laterHeight == height && later == rgb;
        width = laterWidth;
        height = laterHeight;
        rgb.swap(later);
        if (settled || nowMs() > until) break;
    }
    return keepPicture(dir, name, width, height, rgb.data(), picture);
}

bool savePicture(const std::string& name, int width, int height, const unsigned int* bgrx)
{
    std::string dir = env("ORV_SCREENSHOT_DIR");
    if (dir.empty() || width <= 0 || height <= 0) return false;
    return keepPicture(dir, name, width, height, rgbOf(bgrx, size_t(width) * height).data());
}

}  // namespace orvtest
