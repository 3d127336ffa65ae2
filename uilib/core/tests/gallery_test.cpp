// The gallery: every element the painters draw, in each of the four looks side by side, kept as
// one picture (gallery_DEPTH.png, and gallery_luna_blue_DEPTH.png with the blue Luna style
// given through the seam). It is the first picture to open to judge the looks. Elements are
// added here as the painters learn them.
#include "orv/gtest.h"
#include "PaintProbe.h"
#include "CExtPaintManagerOffice2003.h"
#include "CExtPaintManagerStudio2005.h"
#include "CExtPaintManagerXP.h"
#include "BarDoubles.h"
#include "ExtDockBarIds.h"
#include <functional>

namespace {

typedef CExtPaintManager PM;
using orvtest::RenderCanvas;
using orvtest::ScopedPainter;
using orvtest::ScopedSystemAnswers;
using orvtest::XpLunaSystem;

// Doubles as the sign for "nothing was painted here": PaintGallery counts the pixels that differ
// from it, so a row that painted only this colour would be taken for empty.
const COLORREF kBackground = RGB(0, 128, 128);
// The gap is more than spacing. PaintGallery checks that it is still background after each cell,
// which is how paint beyond the right or bottom edge is noticed.
const int kLabelWidth = 120, kCellWidth = 200, kGap = 6, kHeaderHeight = 20;

// Asks the holder anew on each call and keeps nothing, so the same row functions paint in
// whichever look is installed at that moment.
PM& pm() { return *g_PaintManager.GetPaintManager(); }

// One row of the gallery: a name and what it paints into a cell of one look.
struct Row {
    // Serves both as the label at the left and as the text of a failed check.
    const char* name;
    // Must hold all that paint draws, in each of the four looks, or the check of the gap below
    // fails.
    int height;
    // Takes the cell in canvas coordinates and not from 0, so positions have to be derived from
    // the rectangle passed.
    std::function<void(CDC&, const CRect&)> paint;
};

// Fixes the arguments that are the same for all the gallery's buttons, so that a row states only
// what sets it apart. The focus flag fills two neighbouring arguments of the paint data.
PM::PushButtonPaintData Button(const CRect& rc, LPCTSTR text, CExtCmdIcon* icon, bool flat,
                               bool hover, bool pushed, bool enabled, bool focus = false,
                               bool dropDown = false) {
    return PM::PushButtonPaintData(NULL, true, rc, text, icon, flat, hover, pushed, false, enabled,
                                   true, focus, focus, 1 | 4, NULL, dropDown);
}

// A popup item gets an empty text where the others get "Ctrl+O", so the right-hand side of the two
// can be compared in the picture.
PM::MenuItemPaintData Item(const CRect& rc, LPCTSTR text, CExtCmdIcon* icon, bool selected,
                           bool checked, bool enabled, bool rarely, bool popup) {
    return PM::MenuItemPaintData(NULL, rc, 22, text, popup ? "" : "Ctrl+O", icon, popup, selected,
                                 checked, false, false, enabled, rarely, false, false, 0);
}

// Cells side by side in one row: n equal parts of the cell with a small gap.
CRect Part(const CRect& rc, int i, int n) {
    // For a cell of 200 and three parts this is (200 - 8) / 3 = 64, giving 0 to 64, 68 to 132 and
    // 136 to 200. Four parts are 47 wide and also end at 200. If the division leaves a remainder,
    // it stays unused at the right.
    const int w = (rc.Width() - (n - 1) * 4) / n;
    return CRect(rc.left + i * (w + 4), rc.top, rc.left + i * (w + 4) + w, rc.bottom);
}

// Bars the painters can ask about: a plain bar and a tool bar docked at the top of a frame,
// with its content-expand button.
struct GalleryToolBar {
    // The order of the members matters: bar points to frame and expand is constructed with the
    // address of bar, so each is declared after what it refers to and is destroyed before it.
    CWnd frame;
    orvtest::TestControlBar plain;
    orvtest::TestToolBar bar;
    CExtBarContentExpandButton expand;
    GalleryToolBar() : expand(&bar) {
        bar.m_pDockSite = &frame;
        bar.m_nDockBarID = kDockBarTop;
    }
};

// Nothing is painted here; the functions run later, once for each look. They keep the icon's
// address and not a copy, so the icon must outlive the returned rows. The order of the vector is
// the order from top to bottom in the picture.
std::vector<Row> Rows(CExtCmdIcon* icon) {
    std::vector<Row> rows;
    // make is copied into the painting function, since the parameter is gone by the time the row
    // is painted.
    auto button = [](const char* name, std::function<PM::PushButtonPaintData(const CRect&)> make) {
        return Row{name, 28, [make](CDC& dc, const CRect& rc) {
                       CRect r(rc);
                       // The button takes 110 of the cell's 200 pixels, on a copy of the
                       // rectangle, as the cell itself is const.
                       r.right = r.left + 110;
                       PM::PushButtonPaintData d = make(r);
                       pm().PaintPushButton(dc, d);
                   }};
    };
    // The flags after the icon are flat, hover, pushed and enabled, with focus and drop-down
    // following where they are given.
    rows.push_back(button("button", [icon](const CRect& r) { return Button(r, "&Options", icon, false, false, false, true); }));
    rows.push_back(button("button hover", [icon](const CRect& r) { return Button(r, "&Options", icon, false, true, false, true); }));
    // Hover is set as well, because a button being pressed normally has the mouse over it.
    rows.push_back(button("button pushed", [icon](const CRect& r) { return Button(r, "&Options", icon, false, true, true, true); }));
    rows.push_back(button("button disabled", [icon](const CRect& r) { return Button(r, "&Options", icon, false, false, false, false); }));
    rows.push_back(button("button focus", [](const CRect& r) { return Button(r, "&Default", NULL, false, false, false, true, true); }));
    rows.push_back(button("flat hover", [icon](const CRect& r) { return Button(r, "&Flat", icon, true, true, false, true); }));
    rows.push_back(button("drop-down", [](const CRect& r) { return Button(r, "&Menu", NULL, false, true, false, true, false, true); }));

    auto item = [](const char* name, std::function<PM::MenuItemPaintData(const CRect&)> make) {
        return Row{name, 22, [make](CDC& dc, const CRect& rc) {
                       // the classic look widens a rarely used item by 2 on each side
                       CRect r(rc);
                       // Without this the widened item would reach 2 pixels past the cell and fail
                       // the check of the gap at its right; with it, the item ends exactly at the
                       // cell's edge.
                       r.DeflateRect(2, 0);
                       PM::MenuItemPaintData d = make(r);
                       pm().PaintMenuItem(dc, d);
                   }};
    };
    // The flags after the icon are selected, checked, enabled, rarely used and popup.
    rows.push_back(item("menu item", [icon](const CRect& r) { return Item(r, "&Open file", icon, false, false, true, false, false); }));
    rows.push_back(item("menu selected", [icon](const CRect& r) { return Item(r, "&Open file", icon, true, false, true, false, false); }));
    rows.push_back(item("menu checked", [](const CRect& r) { return Item(r, "&Word wrap", NULL, false, true, true, false, false); }));
    rows.push_back(item("menu disabled", [](const CRect& r) { return Item(r, "&Paste", NULL, false, false, false, false, false); }));
    // This is the item the narrowing above is meant for: drawn 196 wide by the helper's rectangle,
    // it can grow to the full 200.
    rows.push_back(item("menu rarely used", [](const CRect& r) { return Item(r, "&Rarely", NULL, false, false, true, true, false); }));
    rows.push_back(item("menu popup", [](const CRect& r) { return Item(r, "&Recent files", NULL, true, false, true, false, true); }));
    rows.push_back(Row{"menu separator", 14, [](CDC& dc, const CRect& rc) {
                           pm().PaintMenuSeparator(dc, rc, 22, false, NULL);
                       }});

    rows.push_back(Row{"caption glyphs", 18, [](CDC& dc, const CRect& rc) {
                           const UINT ids[] = {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE, SC_CONTEXTHELP};
                           // Each glyph is painted twice, the second time 100 to the right with
                           // the last flag off. Five glyphs at a step of 20 fill exactly the first
                           // 100 pixels, and the last of the second set ends at 198.
                           for (int i = 0; i < 5; i++) {
                               CRect r(rc.left + i * 20, rc.top, rc.left + i * 20 + 18, rc.bottom);
                               // The painter draws the glyph alone, so each place first gets a
                               // face colour to stand on.
                               dc.FillSolidRect(&r, pm().GetColor(1000));
                               pm().PaintSysCmdGlyph(dc, ids[i], r, false, false, true);
                               r.OffsetRect(100, 0);
                               dc.FillSolidRect(&r, pm().GetColor(1000));
                               pm().PaintSysCmdGlyph(dc, ids[i], r, false, false, false);
                           }
                       }});
    rows.push_back(Row{"frames", 24, [](CDC& dc, const CRect& rc) {
                           dc.FillSolidRect(&rc, pm().GetColor(1000));
                           pm().PaintSunkenFrame(dc, Part(rc, 0, 3));
                           CRect r = Part(rc, 1, 3);
                           r.DeflateRect(2, 2);
                           pm().PaintDoubleFrame(dc, r);
                           r = Part(rc, 2, 3);
                           // A CRect made from a point and a size has the point as its top left
                           // corner, so the marker starts at the middle of the part and is not
                           // centred on it. The size is the look's own.
                           pm().PaintMarker(dc, CRect(r.CenterPoint(), pm().GetMarkerSize()), false, true);
                       }});
    rows.push_back(Row{"separators", 24, [](CDC& dc, const CRect& rc) {
                           // The first flag goes with the shape of the rectangle: set for the
                           // upright separator, 12 wide and 24 high, and clear for the lying one,
                           // 60 by 12.
                           pm().PaintSeparator(dc, CRect(rc.left, rc.top, rc.left + 12, rc.bottom), true, false);
                           pm().PaintSeparator(dc, CRect(rc.left + 20, rc.top, rc.left + 80, rc.top + 12), false, false);
                       }});
    rows.push_back(Row{"caption buttons", 22, [](CDC& dc, const CRect& rc) {
                           // idle, hovered, pushed, disabled; then the same on an active caption
                           const int kinds[] = {PM::Close, PM::Maximize, PM::Close, PM::Close};
                           // i % 4 picks the state and i >= 4 the active caption, so button 5 is
                           // the hovered maximize button on an active caption.
                           for (int i = 0; i < 8; i++) {
                               // The squares are 16 by 16, as the row is 22 high with 3 left above
                               // and below. They stand 24 apart, and the eighth ends at 187 of
                               // 200.
                               CRect r(rc.left + 3 + i * 24, rc.top + 3, rc.left + 19 + i * 24, rc.bottom - 3);
                               PM::CaptionButtonPaintData d(NULL, r, kinds[i % 4], i % 4 == 1, i % 4 == 2,
                                                            i % 4 != 3, i >= 4);
                               pm().PaintCaptionButton(dc, d);
                           }
                       }});
    rows.push_back(Row{"grippers", 40, [](CDC& dc, const CRect& rc) {
                           // a plain bar, a docked tool bar, a vertical one; captions: active,
                           // inactive, floating
                           dc.FillSolidRect(&rc, pm().GetColor(1000));
                           // Made at the first painting and then used for each look, in both
                           // tests. A change made to it while painting would therefore be seen by
                           // the next look.
                           static GalleryToolBar tb;
                           CObject* owners[3] = {&tb.plain, &tb.bar, &tb.bar};
                           for (int i = 0; i < 3; i++) {
                               // The first two grippers are upright, 10 by 36; the third lies
                               // flat, 40 by 10, on the same tool bar as the second. Only the
                               // rectangle and one flag tell the painter which way it runs.
                               const CRect r = i < 2 ? CRect(rc.left + 2 + i * 16, rc.top + 2, rc.left + 12 + i * 16, rc.bottom - 2)
                                                     : CRect(rc.left + 34, rc.top + 2, rc.left + 74, rc.top + 12);
                               PM::GripperPaintData d(owners[i], r, r, false, false, i < 2, false, "");
                               pm().PaintGripper(dc, d);
                           }
                           for (int i = 0; i < 3; i++) {
                               // Captions 12 high at a step of 13 from an offset of 1 end at 13,
                               // 26 and 39, just inside the row's height of 40.
                               const CRect r(rc.left + 80, rc.top + 1 + i * 13, rc.right - 2, rc.top + 13 + i * 13);
                               PM::GripperPaintData d(&tb.plain, r, r, i == 0, i == 2, true, i < 2, "Caption");
                               pm().PaintGripper(dc, d);
                           }
                       }});
    rows.push_back(Row{"docking frames", 36, [](CDC& dc, const CRect& rc) {
                           // docked, floating, floating with the second state
                           static GalleryToolBar tb;
                           for (int i = 0; i < 3; i++) {
                               CRect r = Part(rc, i, 3);
                               CRect rcClient(r);
                               // The client area is the frame's inside, 4 pixels in from each
                               // edge. The painter is given both rectangles, as what it has to
                               // draw lies between them.
                               rcClient.DeflateRect(4, 4);
                               PM::DockingFramePaintData d(&tb.plain, r, rcClient, i > 0, i == 2, false);
                               pm().PaintDockingFrame(dc, d);
                               // Filled after the frame, so the swatch shows the border as it
                               // looks around a window that paints its own client area.
                               dc.FillSolidRect(&rcClient, pm().GetColor(COLOR_WINDOW));
                           }
                       }});
    rows.push_back(Row{"edit frames", 24, [](CDC& dc, const CRect& rc) {
                           // idle, hovered, hovered and focused, disabled
                           dc.FillSolidRect(&rc, pm().GetColor(1000));
                           for (int i = 0; i < 4; i++) {
                               CRect r = Part(rc, i, 4);
                               // Leaves a field of 35 by 12 in a part of 47 by 24, so that face
                               // colour remains visible around each frame.
                               r.DeflateRect(6, 6);
                               PM::ControlFramePaintData d(NULL, r, true, i == 1 || i == 2, i != 3, i == 2);
                               pm().PaintControlFrame(dc, d);
                           }
                       }});
    rows.push_back(Row{"combo frames", 22, [](CDC& dc, const CRect& rc) {
                           // idle, hovered, pushed, disabled
                           for (int i = 0; i < 4; i++) {
                               CRect r = Part(rc, i, 4);
                               // The window colour is laid down first, as the surface of the
                               // field; the frame and its button then go on top.
                               dc.FillSolidRect(&r, pm().GetColor(COLOR_WINDOW));
                               PM::ComboFramePaintData d(NULL, r, i == 1 || i == 2, i == 2, i != 3);
                               pm().PaintComboFrame(dc, d);
                           }
                       }});
    rows.push_back(Row{"menu frames", 30, [](CDC& dc, const CRect& rc) {
                           // a menu border with the joint to its button above, two text fields
                           // (idle, hot), a tool-bar button's decoration
                           const CRect menu(rc.left + 2, rc.top + 8, rc.left + 70, rc.bottom - 1);
                           // The joint painted after the border ends at top + 9 while the menu
                           // begins at top + 8. They share one row of pixels, the menu's top edge,
                           // and the joint must come second to open that edge where the button
                           // meets it.
                           dc.FillSolidRect(&menu, pm().GetMenuBackgroundColor());
                           pm().PaintMenuBorder(dc, menu);
                           pm().PaintMenuCombinedArea(dc, CRect(rc.left + 2, rc.top + 1, rc.left + 40, rc.top + 9), menu,
                                                      PM::CombineTop);
                           for (int i = 0; i < 2; i++) {
                               const CRect outer(rc.left + 74 + i * 44, rc.top + 4, rc.left + 114 + i * 44, rc.bottom - 4);
                               CRect text(outer);
                               text.DeflateRect(2, 2);
                               // The state is a set of bits, so Hover is added to Active for the
                               // second field. The casts let the enumerators be combined as a
                               // UINT.
                               PM::TextFieldPaintData d(NULL, DT_SINGLELINE | DT_VCENTER, "", outer, text,
                                                        (UINT)PM::TextFieldPaintData::Active | (i ? (UINT)PM::TextFieldPaintData::Hover : 0u));
                               pm().PaintTextField(dc, d);
                           }
                           static GalleryToolBar tb;
                           // This bar is a static of its own, separate from those in the other
                           // rows, so docking it at the left does not turn the tool bars painted
                           // there.
                           tb.bar.m_nDockBarID = kDockBarLeft;
                           // The button is made afresh for each painting and deleted when the
                           // function returns, while the bar it refers to lives on.
                           std::unique_ptr<CExtBarButton> button(
                               orvtest::NewBarButton(&tb.bar, CRect(rc.right - 30, rc.top + 3, rc.right - 4, rc.bottom - 3)));
                           pm().PaintToolBarDecoration(dc, button.get());
                       }});
    rows.push_back(Row{"item list", 52, [icon](CDC& dc, const CRect& rc) {
                           // a caption, a group header, three items (plain, hovered, pushed),
                           // a splitter with its grip
                           pm().PaintItemListBackground(dc, rc);
                           // The background covers the whole cell and has to come before
                           // everything else in this row.
                           pm().PaintItemListCaption(dc, CRect(rc.left, rc.top, rc.left + 100, rc.top + 22), "List");
                           pm().PaintItemListGroupHeader(dc, CRect(rc.left + 100, rc.top, rc.right, rc.top + 18), "Group");
                           // Items 30 wide at a step of 32 run from 3 to 97 and so stay inside the
                           // list frame, which is 100 wide. The third is hovered and pushed at
                           // once.
                           for (int i = 0; i < 3; i++)
                               pm().PaintItemListItem(dc, CRect(rc.left + 3 + i * 32, rc.top + 24, rc.left + 33 + i * 32, rc.bottom - 2),
                                                      false, i > 0, i == 2, icon, "", false);
                           // Drawn after the items it encloses, so nothing of them can cover its
                           // edge.
                           pm().PaintItemListFrame(dc, CRect(rc.left, rc.top + 22, rc.left + 100, rc.bottom));
                           pm().PaintSplitterBar(dc, CRect(rc.left + 104, rc.top + 32, rc.right - 2, rc.top + 40), true, true);
                       }});
    rows.push_back(Row{"tool bar", 28, [](CDC& dc, const CRect& rc) {
                           // the bar's client area with a gripper, two separators and the
                           // content-expand button at its end
                           static GalleryToolBar tb;
                           // Covers the full cell, so it must precede the gripper, the separators
                           // and the button. The bar is handed to each of these calls, because a
                           // painter may choose its drawing by the bar it is asked for.
                           pm().PaintControlBarClientArea(dc, rc, &tb.bar);
                           const CRect rcGrip(rc.left + 2, rc.top + 2, rc.left + 10, rc.bottom - 2);
                           PM::GripperPaintData g(&tb.bar, rcGrip, rcGrip, false, false, true, false, "");
                           pm().PaintGripper(dc, g);
                           for (int i = 0; i < 2; i++)
                               pm().PaintSeparator(dc, CRect(rc.left + 40 + i * 40, rc.top + 2, rc.left + 48 + i * 40, rc.bottom - 2),
                                                   true, true, &tb.bar);
                           pm().PaintContentExpandButton(dc, CRect(rc.right - 14, rc.top + 1, rc.right - 1, rc.bottom - 1),
                                                         true, false, true, false, false, &tb.expand);
                       }});
    rows.push_back(Row{"expand buttons", 28, [](CDC& dc, const CRect& rc) {
                           // idle, hovered, pushed, nothing hidden, disabled; then vertical
                           dc.FillSolidRect(&rc, pm().GetColor(1000));
                           // The buttons are 14 wide at a step of 18, the last ending at 86; the
                           // lying one follows from 100. Unlike in the tool bar row, no button
                           // object is passed here.
                           for (int i = 0; i < 5; i++)
                               pm().PaintContentExpandButton(dc, CRect(rc.left + i * 18, rc.top + 1, rc.left + i * 18 + 14, rc.bottom - 1),
                                                             true, i == 3, i != 4, i == 2, i == 1 || i == 2);
                           pm().PaintContentExpandButton(dc, CRect(rc.left + 100, rc.top + 7, rc.left + 128, rc.top + 21),
                                                         false, false, true, false, true);
                       }});
    rows.push_back(Row{"menu expand", 20, [](CDC& dc, const CRect& rc) {
                           pm().PaintMenuExpandButton(dc, Part(rc, 0, 2), false);
                           pm().PaintMenuExpandButton(dc, Part(rc, 1, 2), true);
                       }});
    rows.push_back(Row{"dock bar", 14, [](CDC& dc, const CRect& rc) {
                           // the docker gradient of a frame 700 pixels wide, its first 200
                           CExtPaintManagerOffice2003* pOffice = DYNAMIC_DOWNCAST(CExtPaintManagerOffice2003, &pm());
                           // The cast gives NULL for a painter outside the Office 2003 class, and
                           // such a look paints the plain dock bar. The gradient gets two
                           // rectangles: the 200 pixels to paint and the 700 over which the
                           // colours are spread, so the cell shows only the first two sevenths of
                           // the change.
                           if (pOffice != NULL && pOffice->NeedsDockerBackground(NULL))
                               pOffice->PaintDockerGradient(dc, rc, CRect(rc.left, rc.top, rc.left + 700, rc.bottom), NULL);
                           else
                               pm().PaintDockBarClientArea(dc, rc, NULL);
                       }});
    rows.push_back(Row{"status bar", 22, [](CDC& dc, const CRect& rc) {
                           // the bar with 3D borders on every side, three panes, the size grip
                           dc.FillSolidRect(&rc, pm().GetColor(1000));
                           // The bar and its panes go through the same call and differ in the kind
                           // given in their data. The bar comes first, since the panes lie on top
                           // of it.
                           PM::StatusPanePaintData bar(NULL, 1, 0x0F80, rc);
                           pm().PaintStatusPane(dc, bar);
                           for (int i = 0; i < 3; i++) {
                               // Panes of 52 pixels with 4 between them: 4 to 56, 60 to 112 and
                               // 116 to 168. The size grip has the space from 182 to 198.
                               PM::StatusPanePaintData pane(NULL, PM::StatusPanePaintData::KindPane, 0,
                                                            CRect(rc.left + 4 + i * 56, rc.top + 4, rc.left + 56 + i * 56, rc.bottom - 4));
                               pm().PaintStatusPane(dc, pane);
                           }
                           pm().PaintSizeGrip(dc, CRect(rc.right - 18, rc.top + 4, rc.right - 2, rc.bottom - 2));
                       }});
    rows.push_back(Row{"colour icons", 18, [](CDC& dc, const CRect& rc) {
                           // The icons are created for this one painting, and the caller has to
                           // destroy each after drawing it. The letter is drawn in the look's own
                           // bold font, so the third icon may differ between the columns.
                           HICON icons[3] = {PM::CreateColorFilledIcon(RGB(255, 0, 0)), PM::CreateColorSwatchIcon(RGB(0, 0, 255)),
                                             PM::CreateColorTextIcon(RGB(0, 160, 0), "A", (HFONT)pm().GetFont(PM::FontBold).GetSafeHandle())};
                           for (int i = 0; i < 3; i++) {
                               ::DrawIconEx(dc.m_hDC, rc.left + 2 + i * 24, rc.top + 1, icons[i], 16, 16, 0, NULL, DI_NORMAL);
                               ::DestroyIcon(icons[i]);
                           }
                       }});
    rows.push_back(Row{"docking markers", 46, [](CDC& dc, const CRect& rc) {
                           // the four arrows as the look tints them (idle above, active below
                           // for the first), then a drop highlight with a tab
                           CDC dcPicture;
                           dcPicture.CreateCompatibleDC(&dc);
                           // The four pictures are 43, 43, 30 and 30 wide with 3 between them, so
                           // starting at 2 they end at 157. The drop highlight, 36 wide, begins at
                           // 162. The tallest picture, 43, decides the row's height of 46.
                           int x = rc.left + 2;
                           for (int kind = 0; kind < 4; kind++) {
                               PM::DockMarker m;
                               if (!m.Build(kind, CRect(0, 0, 100, 100)))
                                   continue;
                               CBitmap* pOld = dcPicture.SelectObject(&m.m_bmpIdle);
                               // Pixels of the key colour are not copied, so the canvas shows
                               // through around the arrow as the screen would around the shaped
                               // window.
                               PM::TransparentBlt(dc, x, rc.top + 1, m.m_size.cx, m.m_size.cy, dcPicture, 0, 0,
                                                  m.m_size.cx, m.m_size.cy, PM::DockMarkerKeyColor);
                               // The record deletes its bitmap at the end of this turn, and GDI
                               // does not delete a bitmap that is still selected into a device
                               // context.
                               dcPicture.SelectObject(pOld);
                               x += m.m_size.cx + 3;
                           }
                           enum { kW = 36, kH = 40 };
                           // The blend works on existing pixels, so the buffer is first filled
                           // with the window colour, in the DIB's order with red in the high byte
                           // and not as a COLORREF.
                           DWORD pixels[kW * kH];
                           const COLORREF face = pm().GetColor(COLOR_WINDOW);
                           for (DWORD& px : pixels)
                               px = ((DWORD)GetRValue(face) << 16) | ((DWORD)GetGValue(face) << 8) | GetBValue(face);
                           // The main rectangle is the full 36 wide and 30 high, and the tab hangs
                           // below it in columns 5 to 17 down to the buffer's end at 40. The
                           // colours are left to the look, so the highlight differs from column to
                           // column.
                           pm().PaintDockMarker(pixels, kW, kH, true, CRect(0, 0, kW, 30), CRect(5, 30, 18, kH),
                                                (COLORREF)-1, (COLORREF)-1, 2);
                           BITMAPINFO bi = {};
                           bi.bmiHeader.biSize = sizeof bi.bmiHeader;
                           bi.bmiHeader.biWidth = kW;
                           bi.bmiHeader.biHeight = kH;   // bottom-up, as the blend keeps it
                           bi.bmiHeader.biPlanes = 1;
                           bi.bmiHeader.biBitCount = 32;
                           ::SetDIBitsToDevice(dc.m_hDC, rc.right - kW - 2, rc.top + 3, kW, kH, 0, 0, 0, kH, pixels, &bi,
                                               DIB_RGB_COLORS);
                       }});
    // the theme colours, as swatches: the faces and edges (1000-1011), the menus (2000-2010)
    // and the later looks' bars (3000-3024; the face colour where a look has none)
    auto swatches = [](const char* name, int first, int last) {
        return Row{name, 14, [first, last](CDC& dc, const CRect& rc) {
                       const int n = last - first + 1;
                       // Integer division can leave a strip at the right: 12 colours get 16 pixels
                       // each, 192 of the 200, and 11 get 18, which is 198. The 25 colours fill it
                       // exactly with 8 each. The strip stays background.
                       const int w = rc.Width() / n;
                       for (int i = 0; i < n; i++) {
                           CRect r(rc.left + i * w, rc.top, rc.left + (i + 1) * w, rc.bottom);
                           dc.FillSolidRect(&r, pm().GetColor(first + i));
                       }
                   }};
    };
    rows.push_back(swatches("colours 1000-1011", 1000, 1011));
    rows.push_back(swatches("colours 2000-2010", 2000, 2010));
    rows.push_back(swatches("colours 3000-3024", 3000, 3024));
    // Runs between two of the later looks' colours, so a look that answers both with its face
    // colour shows an even strip.
    rows.push_back(Row{"gradient", 14, [](CDC& dc, const CRect& rc) {
                           PM::FillGradientRect(dc, rc, pm().GetColor(3019), pm().GetColor(3020), false);
                       }});
    return rows;
}

void Label(CDC& dc, const CRect& rc, const char* text, COLORREF clr) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(clr);
    // The font belongs to the installed look, so the old one is selected again before returning
    // and the canvas does not hold on to a font that ends with its painter.
    CFont* pOld = dc.SelectObject(&pm().GetFont(PM::FontNormal));
    CRect r(rc);
    // Without DT_NOPREFIX an ampersand in a label would be swallowed and underline the next
    // letter.
    dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    dc.SelectObject(pOld);
}

// Paints the gallery; every cell must stay inside its rectangle and paint something.
void PaintGallery(const std::string& name) {
    // Declared before the rows, which keep its address, and therefore destroyed after them.
    CExtCmdIcon icon(orvtest::MakeSolidIcon(RGB(0, 0, 200)), false);
    const std::vector<Row> rows = Rows(&icon);
    // The height is summed up from the rows, so a new row needs no change here. The same sum of
    // height and gap is walked again for the labels and in each column; all three must agree, or
    // the labels part from their cells.
    int height = kHeaderHeight;
    for (const Row& r : rows)
        height += r.height + kGap;
    // 120 + 4 * 206 = 944 pixels; the last column is followed by a gap too, so its right edge can
    // be checked like the others.
    const int width = kLabelWidth + 4 * (kCellWidth + kGap);
    RenderCanvas canvas(width, height, kBackground);
    // A failed ASSERT returns from the function at once, which gtest allows only where the return
    // type is void.
    ASSERT_TRUE(canvas.Valid());
    CRuntimeClass* looks[] = {RUNTIME_CLASS(CExtPaintManager), RUNTIME_CLASS(CExtPaintManagerXP),
                              RUNTIME_CLASS(CExtPaintManagerOffice2003),
                              RUNTIME_CLASS(CExtPaintManagerStudio2005)};
    // Goes by index with the classes above, so the two lists must keep the same order and length.
    const char* titles[] = {"classic", "XP", "Office 2003", "Studio 2005"};
    int y = kHeaderHeight;
    for (const Row& r : rows) {
        Label(canvas.dc(), CRect(4, y, kLabelWidth, y + r.height), r.name, RGB(255, 255, 255));
        y += r.height + kGap;
    }
    for (int l = 0; l < 4; l++) {
        // One painter serves a whole column and is replaced at the end of the turn. The columns
        // start at 120, 326, 532 and 738.
        ScopedPainter painter(static_cast<PM*>(looks[l]->CreateObject()));
        const int x = kLabelWidth + l * (kCellWidth + kGap);
        Label(canvas.dc(), CRect(x, 0, x + kCellWidth, kHeaderHeight), titles[l], RGB(255, 255, 255));
        y = kHeaderHeight;
        for (const Row& r : rows) {
            const CRect cell(x, y, x + kCellWidth, y + r.height);
            // Colours, fonts and other settings a row leaves behind are undone after it, so no
            // cell depends on the one painted before and rows can be added or moved freely.
            const int nSaved = canvas.dc().SaveDC();
            r.paint(canvas.dc(), cell);
            canvas.dc().RestoreDC(nSaved);
            // Catches an element that a look does not draw at all. The checks are EXPECTs, so one
            // bad cell does not keep the others from being painted.
            EXPECT_GT(canvas.CountOther(kBackground, cell), 0) << titles[l] << ": " << r.name;
            // the gap below and to the right of the cell is untouched
            EXPECT_EQ(0, canvas.CountOther(kBackground, CRect(x, cell.bottom, x + kCellWidth + kGap,
                                                              cell.bottom + kGap)))
                << titles[l] << ": " << r.name;
            // Checked straight after the cell, while the next column has not been painted yet, so
            // a stray pixel is reported with the look and the row it came from.
            EXPECT_EQ(0, canvas.CountOther(kBackground, CRect(cell.right, y, cell.right + kGap,
                                                              cell.bottom)))
                << titles[l] << ": " << r.name;
            y += r.height + kGap;
        }
    }
    // Reached even when checks of single cells have failed, so the picture is there to look at in
    // just those cases.
    EXPECT_TRUE(canvas.Keep(name, 2));
}

class GalleryTest : public ::testing::Test {
protected:
    // MFC wraps handles it does not know, such as the objects SelectObject returns, in temporary
    // objects that it normally frees when the message loop is idle. The tests run no such loop, so
    // they are freed here.
    void TearDown() override { AfxDeleteTempMaps(); }
};

TEST_F(GalleryTest, TheFourLooksWithTheSystemColors) { PaintGallery("gallery"); }

TEST_F(GalleryTest, TheFourLooksWithTheBlueLunaStyle) {
    // Must be declared before the answers that point to it, so that it is destroyed after them.
    XpLunaSystem xp("normalcolor");
    ScopedSystemAnswers answers(&xp);
    // A name of its own keeps this picture from overwriting the one painted with the system's
    // colours.
    PaintGallery("gallery_luna_blue");
}

}  // namespace
