// Visual-styles access: with the library every method gives the library function's own result;
// without it, or without the function, the fixed fall-back.
#include "orv/gtest.h"

#include "ThemeLibrary.h"

namespace {

// GetModuleHandleA finds only a module already in the process and takes no reference to it, so
// this works while uxtheme.dll is loaded. Function must match the export's signature, WINAPI
// included, because the casts check nothing.
template <typename Function>
Function direct(const char* name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("uxtheme.dll"), name)));
}

void expectFallBacks(ThemeLibrary& library)
{
    EXPECT_FALSE(library.IsThemeActive());
    EXPECT_FALSE(library.IsAppThemed());
    // White is expected as a constant, not read from the system's colours, so the result does not
    // vary with the user's colour settings.
    EXPECT_EQ(RGB(255, 255, 255), library.GetThemeSysColor(nullptr, COLOR_WINDOW));
    EXPECT_EQ(nullptr, library.GetThemeSysColorBrush(nullptr, COLOR_WINDOW));
    EXPECT_EQ(nullptr, library.OpenThemeData(nullptr, L"Window"));
    EXPECT_EQ(E_FAIL, library.CloseThemeData(nullptr));
    EXPECT_EQ(E_FAIL, library.DrawThemeBackground(nullptr, nullptr, 1, 1, nullptr, nullptr));
    EXPECT_EQ(0, library.GetThemeSysSize(nullptr, 0));
    EXPECT_EQ(0u, library.GetThemeAppProperties());
    // The buffer starts without defined text and just the result is checked, so the test sets no
    // rule for what a failed call leaves in it.
    WCHAR name[MAX_PATH];
    EXPECT_EQ(E_FAIL, library.GetCurrentThemeName(name, MAX_PATH, nullptr, 0, nullptr, 0));
    EXPECT_EQ(E_FAIL, library.EnableTheming(TRUE));
    library.SetThemeAppProperties(STAP_ALLOW_NONCLIENT);   // nothing to call, nothing happens
}

}  // namespace

TEST(ThemeLibrary, WithTheLibraryEachMethodGivesTheFunctionsOwnResult)
{
    ThemeLibrary library;
    // ASSERT ends the test here when nothing was loaded, before the lines below call through
    // looked-up pointers.
    ASSERT_TRUE(library.loaded());
    EXPECT_EQ(direct<BOOL(WINAPI*)()>("IsThemeActive")(), library.IsThemeActive());
    EXPECT_EQ(direct<BOOL(WINAPI*)()>("IsAppThemed")(), library.IsAppThemed());
    EXPECT_EQ(direct<DWORD(WINAPI*)()>("GetThemeAppProperties")(), library.GetThemeAppProperties());
    EXPECT_EQ(direct<HRESULT(WINAPI*)(HTHEME)>("CloseThemeData")(nullptr),
              library.CloseThemeData(nullptr));
    EXPECT_EQ(direct<int(WINAPI*)(HTHEME, int)>("GetThemeSysSize")(nullptr, SM_CXVSCROLL),
              library.GetThemeSysSize(nullptr, SM_CXVSCROLL));

    // Both buffers start empty so that the comparison below also holds when the two calls fail
    // alike without writing a name.
    WCHAR viaLibrary[MAX_PATH] = {};
    WCHAR viaFunction[MAX_PATH] = {};
    typedef HRESULT(WINAPI * NameFunction)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
    EXPECT_EQ(direct<NameFunction>("GetCurrentThemeName")(viaFunction, MAX_PATH, nullptr, 0,
                                                          nullptr, 0),
              library.GetCurrentThemeName(viaLibrary, MAX_PATH, nullptr, 0, nullptr, 0));
    EXPECT_EQ(0, lstrcmpW(viaFunction, viaLibrary));
}

TEST(ThemeLibrary, WithoutTheLibraryOrItsFunctionsEveryMethodGivesItsFallBack)
{
    ThemeLibrary missing("NoSuchThemeLibrary.dll");
    EXPECT_FALSE(missing.loaded());
    expectFallBacks(missing);

    ThemeLibrary withoutFunctions("version.dll");   // loads, exports none of them
    // loaded() speaks for the module alone: it is true here although the functions are absent.
    EXPECT_TRUE(withoutFunctions.loaded());
    expectFallBacks(withoutFunctions);
}
