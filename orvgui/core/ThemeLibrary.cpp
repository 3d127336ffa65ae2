/*
 * Forwards visual-styles calls to functions found at run time, so the program does not need them
 * to be present. Nearly all methods are generated from the list in ThemeFunctions.h, and each goes
 * through lookup.
 */
#include "ThemeLibrary.h"

ThemeLibrary themeLibrary;

ThemeLibrary::ThemeLibrary(const char* moduleName) : module_(LoadLibraryA(moduleName))
{
}

ThemeLibrary::~ThemeLibrary()
{
    if (module_)
        FreeLibrary(module_);
    module_ = nullptr;
}

void* ThemeLibrary::lookup(const char* name) const
{
    // As a plain address: each caller turns it into its own function type.
    return module_ ? reinterpret_cast<void*>(GetProcAddress(module_, name)) : nullptr;
}

// Each list entry becomes one method. #Name is also the text looked up, so an entry must be
// spelled exactly like the exported function.
#define THEME_FUNCTION(Result, Name, Fallback, Params, Args)                 \
    Result ThemeLibrary::Name Params                                         \
    {                                                                        \
        typedef Result(WINAPI * Function) Params;                            \
        Function function = reinterpret_cast<Function>(lookup(#Name));       \
        return function ? function Args : Fallback;                          \
    }
#include "ThemeFunctions.h"
#undef THEME_FUNCTION

void ThemeLibrary::SetThemeAppProperties(DWORD flags)
{
    // Written by hand because the macro's return expression needs a fall-back value, which a void
    // function lacks.
    typedef void(WINAPI * Function)(DWORD);
    Function function = reinterpret_cast<Function>(lookup("SetThemeAppProperties"));
    if (function)
        function(flags);
}
