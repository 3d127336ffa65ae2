// The popup menu without input: the keyboard's next item over menus with disabled, separator
// and hidden items; the layout pass (which items show, sizes, the icon column, scroll limits)
// with every metric read from the system and the paint manager; the placement against an
// exclude rectangle in a iconSmall work area; and who owns a menu that failed to open.
#include "orv/UiTest.h"
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include "CExtPaintManagerHolder.h"
#include "CExtPaintManagerXP.h"
#include "CExtPopupMenuWnd.h"
#include "menus_track_resources.h"
#include <string>

namespace {

typedef CExtPopupMenuWnd::MENUITEMDATA MI;

// A popup that shows where it would go and never makes its window (so OpenPopup fails after
// placing it), and one whose window cannot be made.
class PlacedPopup : public CExtPopupMenuWnd {
public:
    CRect rcPlaced;
    CRgn rgnPlaced;   // the window's region (none: no handle)
    // OpenPopup calls this once the position is settled, so the rectangle taken here is the final
    // one. Returning false makes OpenPopup fail, which is why the tests expect false from it.
    bool CreatePopupWindow(CWnd*) override
    {
        rcPlaced = CalcWindowRect();
        if (GetJointRegion().GetSafeHandle() != NULL) {
            // CopyRgn needs a region that already exists to copy into, so an empty one is made
            // first. A menu that is not joined leaves rgnPlaced without a handle, and the
            // placement test checks for that.
            rgnPlaced.CreateRectRgn(0, 0, 0, 0);
            rgnPlaced.CopyRgn(&GetJointRegion());
        }
        return false;
    }
};

// Restores a library switch when the test ends.
struct SwitchGuard {
    // Refers to the switch itself, so the destructor writes to the original. The old value is read
    // in the initialiser list, before the constructor's body overwrites it.
    bool& b;
    bool bOld;
    SwitchGuard(bool& bSwitch, bool bValue) : b(bSwitch), bOld(bSwitch) { b = bValue; }
    ~SwitchGuard() { b = bOld; }
};

struct LayoutFixture : ::testing::Test {
    HWND owner = NULL;
    CString profile;
    // Counts on through all the menus of a test, so each item gets a command of its own and no
    // state comes over from the menu before.
    UINT nNextId = 3500;
    void SetUp() override
    {
        orvtest::uiApp();
        owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
        profile.Format("menus-layout-%p", (void*)owner);
        ASSERT_TRUE(g_CmdManager->ProfileSetup(profile, owner));
        // Unlike the fixture of the build tests, this one leaves the hiding switch alone. Tests
        // that depend on it set it through a SwitchGuard.
        CExtPopupMenuWnd::ResetTestSeam();
    }
    void TearDown() override
    {
        // Tracking ends first, while the owner window and its profile are still there.
        CExtPopupMenuWnd::CancelMenuTracking();
        g_CmdManager->ProfileWndRemove(owner, true);
        ::DestroyWindow(owner);
    }
    // Items from a pattern: 'e' a command used often enough to show, 'h' a rarely used command
    // (hidden until the menu expands), 'd' a disabled command, '-' a separator.
    void Build(CExtPopupMenuWnd& menu, const std::string& pattern)
    {
        // An ASSERT that fails here leaves Build but not the test that called it; the test's own
        // checks then run on an incomplete menu.
        ASSERT_TRUE(menu.CreatePopupMenu(owner));
        for (char c : pattern) {
            if (c == '-') {
                ASSERT_TRUE(menu.InsertItem(0));
                continue;
            }
            const UINT nID = nNextId++;
            CExtCmdItem* pCmd = g_CmdManager->AllocCommand(profile, nID);
            ASSERT_NE(nullptr, pCmd);
            pCmd->m_sMenuText.Format("Command %u", nID);
            // 'd' is made visible just like 'e'. It has to be shown and disabled, so that a test
            // can tell skipping for that reason from skipping a hidden item.
            pCmd->SetAlwaysVisible(c != 'h');
            ASSERT_TRUE(menu.InsertItem(nID));
            // Enabled is a flag of the item and not set on the command here, so it can be cleared
            // only after the insertion, on the item that is now last.
            if (c == 'd')
                menu.GetItemAt(menu.GetItemCount() - 1).m_nKindFlags &= ~MI::KIND_ENABLED;
        }
        // Must come last: it decides which items show and measures them, and the tests read those
        // results right after Build.
        menu.RecalcItems();
    }
};

// ---- the next item for the arrow keys -----------------------------------------------------------

TEST_F(LayoutFixture, NextItemSkipsWhatCannotBeChosenWrapsAndStopsAtTheExpandButton)
{
    // With the switch on, 'h' items are hidden and the expand button exists. Both are needed by
    // the last rows of the table.
    SwitchGuard hiding(CExtPopupMenuWnd::g_bMenuExpanding, true);
    const int kExpand = CExtPopupMenuWnd::HIT_EXPAND;
    // In "e-de" from 0, down passes the separator at 1 and the disabled item at 2 and stops at 3.
    // In "e-e-e" from 4 it goes round to 0, but in "ehe" from 2 it stops at the expand button,
    // because something is hidden. The current item never counts as its own next, so a single item
    // gives -1.
    const struct {
        const char* name;
        const char* pattern;
        int current;
        int direction;
        int expected;
    } cases[] = {
        {"first from nothing", "-de", -1, CExtPopupMenuWnd::GET_NEXT, 2},
        {"current kept", "eee", 1, CExtPopupMenuWnd::GET_CURRENT, 1},
        {"current from nothing is the first", "dee", -1, CExtPopupMenuWnd::GET_CURRENT, 1},
        {"down skips a separator and a disabled item", "e-de", 0, CExtPopupMenuWnd::GET_NEXT, 3},
        {"down on the last wraps to the first", "e-e-e", 4, CExtPopupMenuWnd::GET_NEXT, 0},
        {"down wraps to the item right above", "ee", 1, CExtPopupMenuWnd::GET_NEXT, 0},
        {"up on the first wraps to the last", "ede-", 0, CExtPopupMenuWnd::GET_PREV, 2},
        {"up skips what cannot be chosen", "ed-e", 3, CExtPopupMenuWnd::GET_PREV, 0},
        {"up with one item finds nothing", "e", 0, CExtPopupMenuWnd::GET_PREV, -1},
        {"the only item: down finds nothing else", "d-e-d", 2, CExtPopupMenuWnd::GET_NEXT, -1},
        {"all disabled", "ddd", -1, CExtPopupMenuWnd::GET_NEXT, -1},
        {"all disabled, current", "d-d", -1, CExtPopupMenuWnd::GET_CURRENT, -1},
        {"empty menu", "", -1, CExtPopupMenuWnd::GET_NEXT, -1},
        {"no direction", "ee", -1, CExtPopupMenuWnd::GET_NONE, -1},
        {"page down while highlighted", "eee", 0, CExtPopupMenuWnd::GET_PAGE_DOWN, -1},
        {"hidden items skipped", "ehe", 0, CExtPopupMenuWnd::GET_NEXT, 2},
        {"below the last shown: the expand button", "ehe", 2, CExtPopupMenuWnd::GET_NEXT, kExpand},
        {"all hidden: the expand button", "hh", -1, CExtPopupMenuWnd::GET_NEXT, kExpand},
        {"no direction with hidden items", "eh", -1, CExtPopupMenuWnd::GET_NONE, kExpand},
    };
    for (const auto& c : cases) {
        CExtPopupMenuWnd menu;
        Build(menu, c.pattern);
        // A current of -1 means that nothing is highlighted, so the focus is not set at all.
        if (c.current >= 0)
            menu.ItemFocusSet(c.current, false, false);
        EXPECT_EQ(c.expected, menu.GetNextItem(c.direction)) << c.name;
    }
}

// ---- layout -------------------------------------------------------------------------------------

TEST_F(LayoutFixture, SeparatorsShowOnlyBetweenShownItems)
{
    // Needed for the rows with 'h': without hiding, these items would show and their separators
    // with them.
    SwitchGuard hiding(CExtPopupMenuWnd::g_bMenuExpanding, true);
    const int nSpacing = g_PaintManager->GetMenuSpacing();
    // A separator shows only with a shown item somewhere before it and another after it, and one
    // is enough for each gap. In "e-h-e" the separator at 1 shows; the one at 3 does not, because
    // nothing is shown between the two.
    const struct {
        const char* name;
        const char* pattern;
        const char* shown;   // one character per item: '1' displayed, '0' not
        int separatorsShown;
    } cases[] = {
        {"only separators", "---", "000", 0},
        {"trailing separator", "e-", "10", 0},
        {"leading separator", "-e", "01", 0},
        {"two in a row", "e--e", "1101", 1},
        {"around a hidden item", "e-h-e", "11001", 1},
        {"after hidden items only", "hh-e", "0001", 0},
    };
    for (const auto& c : cases) {
        CExtPopupMenuWnd menu;
        Build(menu, c.pattern);
        std::string shown;
        // The content is one pixel higher than its shown items together, so the sum starts at 1.
        int nHeight = 1, nWidth = 0;
        for (int i = 0; i < menu.GetItemCount(); i++) {
            shown += menu.ItemIsDisplayed(i) ? '1' : '0';
            if (menu.ItemIsDisplayed(i)) {
                nHeight += menu.GetItemAt(i).m_nHeight;
                nWidth = std::max(nWidth, menu.GetItemAt(i).m_nWidth);
            }
        }
        EXPECT_EQ(std::string(c.shown), shown) << c.name;
        EXPECT_EQ(nHeight, menu.GetContentSize().cy) << c.name << ": a hidden separator takes no height";
        // The content is as wide as its widest shown item, but at least 80.
        EXPECT_EQ(std::max(nWidth, 80), menu.GetContentSize().cx) << c.name;
        for (int i = 0; i < menu.GetItemCount(); i++) {
            if (menu.GetItemAt(i).IsSeparator()) {
                // A separator keeps its measured height even while hidden. A total made without
                // asking ItemIsDisplayed would therefore come out too high.
                EXPECT_EQ(nSpacing, menu.GetItemAt(i).m_nHeight) << c.name;
            }
        }
    }
}

TEST_F(LayoutFixture, OnlySeparatorsMakeTheLeastContentWidth)
{
    CExtPopupMenuWnd menu;
    Build(menu, "--");
    // Neither separator shows, so the height is the single extra pixel and the width the minimum
    // of 80.
    EXPECT_EQ(CSize(80, 1), menu.GetContentSize());
    EXPECT_FALSE(menu.HasHiddenItems()) << "hidden separators are no rarely used items";
}

TEST_F(LayoutFixture, TextAndAcceleratorAreMeasuredWithoutAGap)
{
    CExtPopupMenuWnd menu;
    ASSERT_TRUE(menu.CreatePopupMenu(owner));
    // The two items differ just in their accelerator, so the second shows what the text alone
    // takes up.
    ASSERT_TRUE(menu.InsertCustomItem(3590, -1, "&File", "Ctrl+F", CExtCmdIcon()));
    ASSERT_TRUE(menu.InsertCustomItem(3591, -1, "&File", "", CExtCmdIcon()));
    menu.RecalcItems();
    CWindowDC dc(NULL);
    // The same font as the menu's, or the widths could not be compared. The old font goes back
    // into the device context before that is destroyed.
    CFont* pOld = dc.SelectObject(&g_PaintManager->GetFont(CExtPaintManager::FontNormal));
    // DT_CALCRECT measures without drawing and sets the rectangle to the size of the text.
    auto textWidth = [&](LPCTSTR s) {
        CRect rc(0, 0, 0, 0);
        dc.DrawText(s, -1, &rc, DT_CALCRECT | DT_SINGLELINE);
        return rc.Width();
    };
    const int nJoined = textWidth("FileCtrl+F");
    const int nSpaced = textWidth("File Ctrl+F");
    const int nPlain = textWidth("File");
    dc.SelectObject(pOld);
    // Makes sure that a space has a width in this font. Without that, the equality below could not
    // tell a gap from no gap.
    ASSERT_LT(nJoined, nSpaced);
    const MI& mi = menu.GetItemAt(0);
    // The item's width is its text plus the icon column and the fixed amounts 21 and 16. Taking
    // these away leaves the text, which must equal "FileCtrl+F" measured in one piece.
    EXPECT_EQ(nJoined, mi.m_nWidth - 21 - 16 - mi.m_nIconAreaWidth) << "the marker gone, the accelerator right after";
    EXPECT_EQ(nPlain, menu.GetItemAt(1).m_nWidth - 21 - 16 - menu.GetItemAt(1).m_nIconAreaWidth);
}

TEST_F(LayoutFixture, IconColumnFollowsTheIconsAndTheLargeIconSwitch)
{
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    // a 16 x 16 copy of the system icon
    HICON hSmall = (HICON)::CopyImage(hIcon, IMAGE_ICON, 16, 16, 0);
    ASSERT_NE(nullptr, hSmall);
    CExtCmdIcon iconSmall;
    iconSmall.AssignFromHICON(hSmall, true);
    // The expected sizes below are worked out from 16 x 16, so the test stops if the icon has
    // another size.
    ASSERT_EQ(CSize(16, 16), iconSmall.GetSize());
    for (bool bLarge : {false, true}) {
        // Set before the menu is built and put back at the end of each pass, so the layout below
        // runs with the value of this pass.
        SwitchGuard large(CExtPopupMenuWnd::g_bMenuLargeIcons, bLarge);
        CExtPopupMenuWnd menu;
        ASSERT_TRUE(menu.CreatePopupMenu(owner));
        ASSERT_TRUE(menu.InsertCustomItem(3592, -1, "Icon", "", iconSmall));
        ASSERT_TRUE(menu.InsertCustomItem(3593, -1, "Plain", "", CExtCmdIcon()));
        menu.RecalcItems();
        const MI& mi = menu.GetItemAt(0);
        if (bLarge) {
            // The 16-pixel icon is doubled to 32, and 4 more for the margin gives 36.
            EXPECT_EQ(32 + 4, mi.m_nHeight) << "a doubled icon and its margin set the height";
            EXPECT_GE(menu.GetIconColumnWidth(), 32);
        } else {
            EXPECT_EQ(22, menu.GetIconColumnWidth()) << "a iconSmall icon keeps the least column";
        }
        // Item 1 has no icon, yet it gets the full column, so the texts of all items start at the
        // same place.
        EXPECT_EQ(menu.GetIconColumnWidth(), menu.GetItemAt(1).m_nIconAreaWidth) << "one column for every item";
    }
    ::DestroyIcon(hSmall);
}

TEST_F(LayoutFixture, SizesComeFromTheSystemAndThePaintManager)
{
    SwitchGuard hiding(CExtPopupMenuWnd::g_bMenuExpanding, true);
    PlacedPopup menu;
    // The hidden third item is what brings up the expand button, whose size and hit area are
    // tested here.
    Build(menu, "eeh");
    ASSERT_TRUE(menu.HasHiddenItems());
    const int b = g_PaintManager->GetMenuBorderSize();
    const int s = menu.GetShadowSize();
    const int h = ::GetSystemMetrics(SM_CYMENUCHECK);
    const CSize content = menu.GetContentSize();
    const CSize size = menu.CalcMenuSize();
    // The content has a border on both sides, but the shadow is added once, as it lies on the
    // right and bottom only.
    EXPECT_EQ(content.cx + 2 * b + s, size.cx);
    EXPECT_EQ(content.cy + 2 * b + s + h + 2, size.cy) << "the expand button is as high as the system's check mark";
    // The call fails as intended, but it places the menu first. The service rectangles computed
    // next depend on that placement.
    EXPECT_FALSE(menu.OpenPopup(0, 200, 150));
    menu.RecalcServiceRects();
    const CRect rcExpand = menu.GetItemRect(CExtPopupMenuWnd::HIT_EXPAND);
    EXPECT_EQ(h, rcExpand.Height());
    const CRect rcFirst = menu.GetItemRect(0);
    // The first item starts right below the top border and one pixel to the right of the left
    // border.
    EXPECT_EQ(b, rcFirst.top);
    EXPECT_EQ(b + 1, rcFirst.left);
    EXPECT_EQ(menu.GetItemAt(0).m_nHeight, rcFirst.Height());
    EXPECT_TRUE(menu.GetItemRect(2).IsRectEmpty()) << "a hidden item has no rectangle";
    // The middle of a rectangle from GetItemRect must lead HitTest back to the same item or
    // button, so painting and mouse agree.
    EXPECT_EQ(CExtPopupMenuWnd::HIT_EXPAND, menu.HitTest(rcExpand.CenterPoint()));
    EXPECT_EQ(1, menu.HitTest(menu.GetItemRect(1).CenterPoint()));
    EXPECT_EQ(CExtPopupMenuWnd::HIT_NOTHING, menu.HitTest(CPoint(-1, 5)));
}

TEST_F(LayoutFixture, ATallMenuScrollsBetweenZeroAndItsMinimum)
{
    PlacedPopup menu;
    // All 120 items show without a SwitchGuard, since the 'e' commands are made visible whatever
    // the switch says.
    Build(menu, std::string(120, 'e'));
    RECT rcWork;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // If the content fitted on the screen, nothing below would be tested, so the test stops here
    // on a very high display.
    ASSERT_GT(menu.GetContentSize().cy, rcWork.bottom - rcWork.top);
    EXPECT_FALSE(menu.OpenPopup(0, rcWork.left + 10, rcWork.top + 10));
    EXPECT_TRUE(menu.IsScrolling());
    EXPECT_EQ(rcWork.bottom - rcWork.top, menu.rcPlaced.Height()) << "cut to the work area";
    menu.RecalcServiceRects();
    const int b = g_PaintManager->GetMenuBorderSize();
    const int nMin = menu.GetMinScrollPos();
    // The offset runs from 0 at the top down to this negative limit, the part that does not fit.
    // With a content of 2400, a border of 2, a window of 1000 and a shadow of 4 it would be -(2400
    // + 4 - 1000 + 4) = -1408.
    EXPECT_EQ(-(menu.GetContentSize().cy + 2 * b - menu.rcPlaced.Height() + menu.GetShadowSize()), nMin);
    EXPECT_EQ(0, menu.GetScrollOffset());
    EXPECT_EQ(CExtPopupMenuWnd::HIT_NOTHING == menu.HitTest(menu.GetItemRect(CExtPopupMenuWnd::HIT_SCROLL_UP).CenterPoint()),
              false)
        << "at the top the scroll-up button is not there: the item under it is hit";
    // Focusing an item scrolls it into view. With the last and the first item the offset must stop
    // exactly at its limits.
    menu.ItemFocusSet(119, false, false);
    EXPECT_EQ(nMin, menu.GetScrollOffset()) << "the last item brought into view stops at the minimum";
    const CRect rcLast = menu.GetItemRect(119);
    EXPECT_LE(rcLast.bottom, menu.GetItemRect(CExtPopupMenuWnd::HIT_SCROLL_DOWN).bottom + 1);
    menu.ItemFocusSet(0, false, false);
    EXPECT_EQ(0, menu.GetScrollOffset()) << "the first brought back stops at 0";
    // An item in the middle gives an offset strictly between the limits, where both scroll buttons
    // are in use.
    menu.ItemFocusSet(60, false, false);
    EXPECT_GT(menu.GetScrollOffset(), nMin);
    EXPECT_LT(menu.GetScrollOffset(), 0);
}

// A menu scrolled so that an item lies under the scroll-down button (the usual case after the
// keys bring an item into view): the items are cut to the area between the buttons, both in the
// view rectangle, in hit testing and in the painted picture, in the classic and a later look
// (their borders differ), with and without hidden items (the expand button below the scroll
// buttons).
TEST_F(LayoutFixture, AScrolledMenuCutsItsItemsAtTheScrollButtons)
{
    SwitchGuard hiding(CExtPopupMenuWnd::g_bMenuExpanding, true);
    // Puts the default paint manager back even when an ASSERT ends the test early. The holder is
    // global and serves every other test too.
    struct Restore {
        ~Restore() { g_PaintManager.InstallPaintManager(NULL); }
    } restore;
    const struct {
        const char* name;
        bool bXP;
        bool bHidden;
    } cases[] = {{"classic", false, false}, {"xp", true, false}, {"classic, hidden items", false, true}, {"xp, hidden items", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed before the menu is built, because the layout reads its sizes from the paint
        // manager of the moment.
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(c.bXP ? new CExtPaintManagerXP : new CExtPaintManager));
        PlacedPopup menu;
        // The extra 'h' becomes item 120 behind the shown ones, so the indexes 60 and 61 used
        // below stay the same in all four cases.
        Build(menu, std::string(120, 'e') + (c.bHidden ? "h" : ""));
        RECT rcWork;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        EXPECT_FALSE(menu.OpenPopup(0, rcWork.left + 10, rcWork.top + 10));
        ASSERT_TRUE(menu.IsScrolling());
        ASSERT_EQ(c.bHidden, menu.HasHiddenItems());
        menu.RecalcServiceRects();
        const CRect rcUp = menu.GetItemRect(CExtPopupMenuWnd::HIT_SCROLL_UP);
        const CRect rcDown = menu.GetItemRect(CExtPopupMenuWnd::HIT_SCROLL_DOWN);
        const int b = g_PaintManager->GetMenuBorderSize();
        // The window's height includes the shadow. The body ends above it, and the border takes
        // the last b rows of the body.
        const int nBodyBottom = menu.rcPlaced.Height() - menu.GetShadowSize();

        // at the top only the scroll-down button (and the expand button) cut the view
        CRect rcView = menu.GetItemsViewRect();
        // At offset 0 the view begins right at the border and not below rcUp, since there is
        // nothing above to scroll to.
        EXPECT_EQ(b, rcView.top);
        EXPECT_EQ(rcDown.top, rcView.bottom);

        // half way: item 60 ends at the scroll-down button, item 61 reaches under it
        menu.ItemFocusSet(60, false, false);
        // Strictly between the limits, so there are items to scroll to both ways and both buttons
        // cut the view.
        ASSERT_LT(menu.GetScrollOffset(), 0);
        ASSERT_GT(menu.GetScrollOffset(), menu.GetMinScrollPos());
        rcView = menu.GetItemsViewRect();
        EXPECT_EQ(rcUp.bottom, rcView.top);
        EXPECT_EQ(rcDown.top, rcView.bottom);
        EXPECT_EQ(rcDown.top, menu.GetItemRect(60).bottom);
        const CRect rcNext = menu.GetItemRect(61);
        // Item 61 must start above the button's lower edge and end below it. Otherwise no part of
        // it could show through beneath the button, and the checks that follow would pass without
        // proving anything.
        ASSERT_LT(rcNext.top, rcDown.bottom);
        ASSERT_GT(rcNext.bottom, rcDown.bottom) << "the next item reaches below the button";
        // the pixel row between the lowest button and the border belongs to no item
        const int yGap = c.bHidden ? menu.GetItemRect(CExtPopupMenuWnd::HIT_EXPAND).bottom : rcDown.bottom;
        ASSERT_LT(yGap, nBodyBottom - b);
        EXPECT_EQ(CExtPopupMenuWnd::HIT_NOTHING, menu.HitTest(CPoint(rcNext.CenterPoint().x, yGap)));
        // The edge is tested on both sides: the last row above the button still belongs to item
        // 60, the next row to the button.
        EXPECT_EQ(60, menu.HitTest(CPoint(rcNext.CenterPoint().x, rcDown.top - 1)));
        EXPECT_EQ(CExtPopupMenuWnd::HIT_SCROLL_DOWN, menu.HitTest(CPoint(rcNext.CenterPoint().x, rcDown.top)));

        // painted: the rows under the scroll-down button, below it down to the border (or to the
        // expand button) and under the scroll-up button hold nothing of an item's text
        CClientDC dcScreen(NULL);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
        // The picture goes into a bitmap whose pixels can be read from memory.
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = menu.rcPlaced.Width();
        // A negative height makes the rows run from the top down. With 32 bits a pixel there is no
        // padding at the end of a row, so pixel (x, y) is at y * width + x.
        bi.bmiHeader.biHeight = -menu.rcPlaced.Height();
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* pBits = NULL;
        HBITMAP hDib = ::CreateDIBSection(dcScreen.GetSafeHdc(), &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
        ASSERT_NE((HBITMAP)NULL, hDib);
        HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hDib);
        menu.PaintPopup(dc, true);
        ::GdiFlush();
        // item text is the only dark paint in these rows (the scroll glyphs are dark too, so
        // only the left third of the buttons is looked at)
        const unsigned* px = static_cast<const unsigned*>(pBits);
        auto darkPixels = [&](int left, int top, int right, int bottom) {
            int n = 0;
            for (int y = top; y < bottom; y++)
                for (int x = left; x < right; x++) {
                    const unsigned v = px[y * menu.rcPlaced.Width() + x];
                    // A pixel counts as dark when its three channels add up to less than 192, an
                    // average below 64.
                    if (((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF) < 3 * 64)
                        n++;
                }
            return n;
        };
        // Proves that the count finds item text at all; without it, the zeros expected below could
        // also come from an empty picture.
        EXPECT_GT(darkPixels(rcView.left, rcView.top, rcView.right, rcView.bottom), 0)
            << "the items between the buttons are painted";
        EXPECT_EQ(0, darkPixels(rcView.left, yGap, rcView.right, nBodyBottom - b)) << "below the lowest button";
        for (const CRect& rcBtn : {rcUp, rcDown})
            EXPECT_EQ(0, darkPixels(rcBtn.left, rcBtn.top, rcBtn.left + rcBtn.Width() / 3, rcBtn.bottom))
                << "under the scroll button at " << rcBtn.top;
        ::SelectObject(dc.GetSafeHdc(), hOld);
        ::DeleteObject(hDib);
    }
}

// ---- placement ----------------------------------------------------------------------------------

TEST_F(LayoutFixture, PlacementAgainstTheExcludeRectangleFlipsAndJoins)
{
    // a iconSmall work area of its own, the menu placed in it
    RECT rcOld;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcOld, 0);
    // 500 by 400 pixels, set in from the real work area, so every flip happens within known edges.
    const CRect rcSmall(rcOld.left + 100, rcOld.top + 80, rcOld.left + 600, rcOld.top + 480);
    // This changes a setting of the whole system, so the Restore object right after it puts the
    // old area back however the test ends.
    ASSERT_TRUE(::SystemParametersInfoA(SPI_SETWORKAREA, 0, (PVOID)&rcSmall, 0));
    struct Restore {
        RECT rc;
        ~Restore() { ::SystemParametersInfoA(SPI_SETWORKAREA, 0, &rc, 0); }
    } restore{rcOld};
    CExtPaintManager::MonitorParms mp;
    CExtPaintManager::GetMonitorParmsFromRect(mp, CRect(rcSmall.CenterPoint(), CSize(2, 2)));
    // The area is read back from the paint manager, so the test compares with the edges the
    // placement itself works with.
    const CRect area = mp.m_rcWorkArea;
    ASSERT_FALSE(area.IsRectEmpty());

    // Built from the same pattern as the menus in the loop, it gives the size they are expected to
    // have.
    PlacedPopup probe;
    Build(probe, "eeeee");
    const CSize sz = probe.CalcMenuSize();
    const int s = probe.GetShadowSize();
    const CPoint c = area.CenterPoint();
    enum Expect { Below, Above, RightOf, LeftOf, AtPoint };
    // In the flags, 4 asks for below, 6 for above, 1 for right and 3 for left; 0x10 added to one
    // of them joins the menu to its owner. The flips come from lack of room: an exclude rectangle
    // ending 10 pixels above the lower edge leaves no place below, so the menu goes above it.
    const struct {
        const char* name;
        UINT flags;
        CRect exclude;   // empty: at the point (the exclude's top left)
        Expect expect;
        int combined;    // the joined side, 0 not joined
    } cases[] = {
        {"below", 0x04, CRect(c.x - 20, c.y - 100, c.x + 20, c.y - 80), Below, 0},
        {"below flips above at the bottom", 0x04, CRect(c.x, area.bottom - 30, c.x + 40, area.bottom - 10), Above, 0},
        {"above", 0x06, CRect(c.x, c.y + 100, c.x + 40, c.y + 120), Above, 0},
        {"above flips below at the top", 0x06, CRect(c.x, area.top + 5, c.x + 40, area.top + 25), Below, 0},
        {"right", 0x01, CRect(area.left + 10, c.y - 60, area.left + 50, c.y - 40), RightOf, 0},
        {"right flips left at the right edge", 0x01, CRect(area.right - 40, c.y - 60, area.right - 5, c.y - 40), LeftOf, 0},
        {"left", 0x03, CRect(area.right - 40, c.y - 60, area.right - 5, c.y - 40), LeftOf, 0},
        {"left flips right at the left edge", 0x03, CRect(area.left + 5, c.y - 60, area.left + 40, c.y - 40), RightOf, 0},
        {"joined below", 0x14, CRect(c.x - 20, c.y - 100, c.x + 20, c.y - 80), Below, CExtPaintManager::CombineTop},
        {"joined, flipped above", 0x14, CRect(c.x, area.bottom - 30, c.x + 40, area.bottom - 10), Above,
         CExtPaintManager::CombineBottom},
        {"joined right", 0x11, CRect(area.left + 10, c.y - 60, area.left + 50, c.y - 40), RightOf, CExtPaintManager::CombineLeft},
        {"joined left", 0x13, CRect(area.right - 40, c.y - 60, area.right - 5, c.y - 40), LeftOf, CExtPaintManager::CombineRight},
        {"at a point", 0x00, CRect(c.x, c.y, c.x, c.y), AtPoint, 0},
        {"at a point in the corner stays inside", 0x00, CRect(area.right - 3, area.bottom - 3, area.right - 3, area.bottom - 3),
         AtPoint, 0},
    };
    for (const auto& k : cases) {
        PlacedPopup menu;
        Build(menu, "eeeee");
        // A rectangle without area stands for a plain point. NULL is then passed as the exclude
        // rectangle, and its top left is still used as the position.
        const bool bPoint = k.exclude.IsRectEmpty();
        const CRect ex = k.exclude;
        EXPECT_FALSE(menu.OpenPopup(k.flags, ex.left, ex.top, bPoint ? NULL : &ex)) << k.name;
        // the menu's own rectangle; a joined menu's window holds the owner's area (with its
        // shadow) too and is shaped to the two of them
        const CRect rcWnd = menu.rcPlaced;
        // GetMenuRect is relative to the window, so it is moved to screen coordinates before it is
        // compared with the exclude rectangle.
        CRect rc = menu.GetMenuRect();
        rc.OffsetRect(rcWnd.TopLeft());
        const CRect body(rc.left, rc.top, rc.right - s, rc.bottom - s);
        EXPECT_EQ(sz, rc.Size()) << k.name;
        if (k.combined == 0) {
            EXPECT_EQ(rc, rcWnd) << k.name;
            EXPECT_EQ(NULL, menu.rgnPlaced.GetSafeHandle()) << k.name;
        } else {
            // The owner's part is larger by the shadow on its right and bottom, as the menu's own
            // rectangle is.
            const CRect rcOwner(ex.left, ex.top, ex.right + s, ex.bottom + s);
            CRect rcBoth;
            rcBoth.UnionRect(&rc, &rcOwner);
            EXPECT_EQ(rcBoth, rcWnd) << k.name;
            CRgn rgnWant, rgnOwner;
            rgnWant.CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
            rgnOwner.CreateRectRgn(rcOwner.left, rcOwner.top, rcOwner.right, rcOwner.bottom);
            rgnWant.CombineRgn(&rgnWant, &rgnOwner, RGN_OR);
            // A window region counts from the window's top left corner, so the region made in
            // screen coordinates is moved there before the two are compared.
            rgnWant.OffsetRgn(-rcWnd.left, -rcWnd.top);
            ASSERT_NE(nullptr, menu.rgnPlaced.GetSafeHandle()) << k.name << ": no joint region";
            EXPECT_TRUE(menu.rgnPlaced.EqualRgn(&rgnWant)) << k.name << ": the region is not the menu and the owner's area";
        }
        EXPECT_TRUE(area.left <= rc.left && rc.right <= area.right && area.top <= rc.top && rc.bottom <= area.bottom)
            << k.name << ": inside the work area";
        const int j = k.combined != 0 ? 1 : 0;   // a joined menu overlaps its owner by a pixel
        // The shadow matters on the sides where it lies. With ex.top at 300, a separate menu above
        // ends at 300 with its shadow included, while a joined one has its body end at 301, one
        // pixel into the owner.
        switch (k.expect) {
        case Below: EXPECT_EQ(ex.bottom - j, rc.top) << k.name; break;
        case Above: EXPECT_EQ(ex.top + j, (k.combined != 0 ? body.bottom : rc.bottom)) << k.name; break;
        case RightOf: EXPECT_EQ(ex.right - j, rc.left) << k.name; break;
        case LeftOf: EXPECT_EQ(ex.left + j, (k.combined != 0 ? body.right : rc.right)) << k.name; break;
        case AtPoint:
            // The exact position can be expected only where the whole menu fits from that point.
            // In the corner case it is moved, and the check for the work area above is the one
            // that counts.
            if (ex.right + sz.cx <= area.right && ex.bottom + sz.cy <= area.bottom) {
                EXPECT_EQ(ex.TopLeft(), rc.TopLeft()) << k.name;
            }
            break;
        }
        // The joined side flips with the menu: one asked for below but placed above touches its
        // owner with its bottom, so CombineTop turns into CombineBottom.
        EXPECT_EQ(k.combined, menu.GetCombineAreaState()) << k.name;
    }
}

// ---- ownership of a menu that failed to open ------------------------------------------------

// An owner that cancels every menu through the prepare message.
class CancellingOwner : public CWnd {
public:
    // Lets the test tell a menu cancelled by this owner from one that failed for another reason
    // before the message was sent.
    int nPrepared = 0;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (nMsg == CExtPopupMenuWnd::g_nMsgPrepareMenu) {
            ++nPrepared;
            // wParam carries the address of the sender's data, so the cancel flag set here is what
            // the menu reads on return. The other flags are kept.
            reinterpret_cast<CExtPopupMenuWnd::MsgPrepareMenuData*>(wParam)->nFlags |=
                CExtPopupMenuWnd::MsgPrepareMenuData::PREPARE_CANCEL;
            return 0;
        }
        return CWnd::WindowProc(nMsg, wParam, lParam);
    }
};

class WindowlessPopup : public CExtPopupMenuWnd {
public:
    // Fails without placing or recording anything, as the ownership test needs just the failure
    // itself.
    bool CreatePopupWindow(CWnd*) override { return false; }
};

// A window class whose windows refuse to be made (WM_NCCREATE answers FALSE).
LRESULT CALLBACK RefusingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NCCREATE)
        return FALSE;
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

const char* RefusingClass()
{
    // Registered once per process, on first use. If registering fails, the flag stays false and
    // the next call tries again.
    static bool bRegistered = false;
    if (!bRegistered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RefusingProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "OrvRefusingPopup";
        bRegistered = ::RegisterClassA(&wc) != 0;
    }
    return "OrvRefusingPopup";
}

// A popup whose real window creation fails: its class refuses WM_NCCREATE (the framework's
// creation then ends through WM_NCDESTROY), or its parent is a window that is gone (the system
// refuses before any window exists). The menu's own CreatePopupWindow runs unchanged.
class RefusedPopup : public CExtPopupMenuWnd {
public:
    bool bDeadParent = false;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        if (bDeadParent) {
            // A window made and destroyed at once gives a handle that was real but no longer names
            // a window.
            HWND hWndGone = ::CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 5, 5, NULL, NULL, NULL, NULL);
            ::DestroyWindow(hWndGone);
            cs.hwndParent = hWndGone;
            // With WS_CHILD the handle counts as a parent, whereas for a WS_POPUP window it would
            // be the owner.
            cs.style = (cs.style & ~WS_POPUP) | WS_CHILD;
        } else {
            cs.lpszClass = RefusingClass();
        }
        // TRUE lets the creation go on, so the refusal comes from the system and not from this
        // function.
        return TRUE;
    }
};

TEST_F(LayoutFixture, AFailedTrackLeavesTheMenuToItsCaller)
{
    CancellingOwner cancelling;
    ASSERT_TRUE(cancelling.CreateEx(0, AfxRegisterWndClass(0), "cancelling", WS_POPUP, 0, 0, 40, 40, NULL, NULL));
    // The window joins the profile so that menus can be made for it. It leaves the profile again
    // before it is destroyed at the end.
    ASSERT_TRUE(g_CmdManager->ProfileWndAdd(profile, cancelling.m_hWnd));
    enum Failure { kCancel, kNoWindow, kClassRefuses, kParentGone };
    // The four failures come at different points: before any window is tried, in CreatePopupWindow
    // itself, during the window's creation, and before the system makes a window. Each runs modal
    // and not modal, since the two end tracking in different ways.
    const struct {
        const char* name;
        Failure failure;
        UINT flags;
    } cases[] = {
        {"cancelled by the owner", kCancel, 0x0180},
        {"cancelled by the owner, not modal", kCancel, 0x0100},
        {"no window", kNoWindow, 0x0180},
        {"no window, not modal", kNoWindow, 0},
        {"the window's class refuses it", kClassRefuses, 0x0180},
        {"the window's class refuses it, not modal", kClassRefuses, 0},
        {"the window's parent is gone", kParentGone, 0x0180},
        {"the window's parent is gone, not modal", kParentGone, 0},
    };
    for (const auto& c : cases) {
        const bool bCancel = c.failure == kCancel;
        // Counted before the menu is made, so after a failed track the number must be one higher
        // and after the delete the same again.
        const int nLive = CExtPopupMenuWnd::testSeam().nLive;
        CExtPopupMenuWnd* pTracked = NULL;
        if (bCancel) {
            pTracked = new CExtPopupMenuWnd;
        } else if (c.failure == kNoWindow) {
            pTracked = new WindowlessPopup;
        } else {
            RefusedPopup* pRefused = new RefusedPopup;
            pRefused->bDeadParent = c.failure == kParentGone;
            pTracked = pRefused;
        }
        // Only the cancel case uses the owner that cancels. With it the other menus would never
        // get as far as making a window.
        ASSERT_TRUE(pTracked->CreatePopupMenu(bCancel ? cancelling.m_hWnd : owner));
        ASSERT_TRUE(pTracked->InsertCustomItem(3594, -1, "Item", "", CExtCmdIcon()));
        const int nPrepared = cancelling.nPrepared;
        // Starts at a value other than 0, so the check for 0 proves that the failed track wrote
        // the result.
        UINT nResult = 77;
        EXPECT_FALSE(pTracked->TrackPopupMenu(c.flags, 100, 100, NULL, NULL, NULL, &nResult)) << c.name;
        if (bCancel) {
            // Exactly one prepare message: the owner was asked, and its refusal was not followed
            // by a second try.
            EXPECT_EQ(nPrepared + 1, cancelling.nPrepared) << c.name;
        }
        EXPECT_EQ(0u, nResult) << c.name;
        // a menu deleted behind the caller's back cannot be deleted again here
        ASSERT_EQ(nLive + 1, CExtPopupMenuWnd::testSeam().nLive) << c.name << ": the menu is still there";
        // The site is shared by all menus. A pointer or a hook left in it would refer to the menu
        // that the caller deletes a few lines below.
        EXPECT_TRUE(CExtPopupMenuSite::g_DefPopupMenuSite.IsEmpty()) << c.name << ": the site let go of it";
        EXPECT_FALSE(CExtPopupMenuSite::g_DefPopupMenuSite.AreHooksInstalled()) << c.name;
        EXPECT_FALSE(CExtPopupMenuWnd::IsAnyMenuTracked()) << c.name;
        EXPECT_EQ(NULL, pTracked->GetSafeHwnd()) << c.name;
        delete pTracked;   // the caller's delete is the only one
        EXPECT_EQ(nLive, CExtPopupMenuWnd::testSeam().nLive) << c.name;
    }
    g_CmdManager->ProfileWndRemove(cancelling.m_hWnd, false);
    cancelling.DestroyWindow();
}

}  // namespace

namespace {

// ---- the in-place part of an item, painted by each look --------------------------------------

TEST(InPlacePart, PaintedAsAFieldWithItsTextInEveryMenuLook)
{
    // These tests have no fixture, so the application is set up here.
    orvtest::uiApp();
    const struct {
        const char* name;
        // A plain function pointer, which a lambda without captures can become. The second lambda
        // states its return type because its own would be CExtPaintManagerXP*, and then it would
        // not convert.
        CExtPaintManager* (*make)();
    } looks[] = {
        {"classic", [] { return new CExtPaintManager; }},
        {"xp", []() -> CExtPaintManager* { return new CExtPaintManagerXP; }},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(look.make()));
        // Asked for after the look is installed, as a paint manager may have colours of its own.
        const COLORREF clrWindow = g_PaintManager->GetColor(COLOR_WINDOW);
        // The pass without the part is the counter-check: the same pixel must then not have the
        // window colour.
        for (bool bPart : {false, true}) {
            CClientDC dcScreen(NULL);
            CDC dc;
            ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
            BITMAPINFO bi = {};
            bi.bmiHeader.biSize = sizeof bi.bmiHeader;
            bi.bmiHeader.biWidth = 220;
            bi.bmiHeader.biHeight = -24;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            void* pBits = NULL;
            HBITMAP hBmp = ::CreateDIBSection(dcScreen.GetSafeHdc(), &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
            ASSERT_NE(nullptr, hBmp);
            HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hBmp);
            CExtPaintManager::MenuItemPaintData data(NULL, CRect(0, 0, 220, 24), 22, "&Limit", "", NULL, false, false, false,
                                                     false, false, true, false, false, false, 3595);
            // This flag alone decides whether the field is painted. Its rectangle and text are set
            // in both passes, so they cannot be the cause of a difference.
            data.m_bHelperPopupDropped = bPart;
            // The pixels read below follow from this rectangle: (200, 12) lies inside it right of
            // the short text, x from 115 to 159 covers the text, and (110, 2) is the corner of the
            // frame.
            data.m_rcInPlaceWnd = CRect(110, 2, 218, 22);
            data.m_strInPlaceText = "&&42";
            g_PaintManager->PaintMenuItem(dc, data);
            ::GdiFlush();
            // inside the field, right of its text: the window colour
            const COLORREF clrInside = dc.GetPixel(200, 12);
            // Compares two truth values, so one line covers both passes: window colour with the
            // part, another colour without it.
            EXPECT_EQ(bPart, clrInside == clrWindow) << "the field's inside";
            if (bPart) {
                // its text drawn without prefix processing: "&&42" shows both ampersands, so
                // pixels other than the window colour lie in the text's place
                int nText = 0;
                for (int x = 115; x < 160; x++)
                    for (int y = 5; y < 19; y++)
                        if (dc.GetPixel(x, y) != clrWindow)
                            nText++;
                EXPECT_GT(nText, 0) << "the field's text";
                EXPECT_NE(clrWindow, dc.GetPixel(110, 2)) << "its frame";
            }
            ::SelectObject(dc.GetSafeHdc(), hOld);
            ::DeleteObject(hBmp);
        }
    }
    g_PaintManager.InstallPaintManager(NULL);
}

}  // namespace
