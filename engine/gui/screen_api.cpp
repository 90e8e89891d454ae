/*
 * Builds up the element list of the current screen, one call at a time. Calls that start an
 * element turn a screen point into content coordinates, append there and set flags and handler;
 * the others add a part, colour or link to the list's current element, so the order of calls
 * decides what they act on. Fitted pictures are measured by their opaque area. An answer of 0 can
 * mean either no list or the first element.
 */
#include "engine/gui/screen_api.h"

#include <algorithm>

#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "engine/media/window_device.h"

namespace {

EngElementList_c* CurList() {
    return gCurScreen != nullptr ? gCurScreen->list : nullptr;
}

// A point of the screen in the list's content coordinates.
int ContentX(const EngElementList_c& l, int x) {
    // With the screen at 300 and the list's area starting at 320, x = 50 gives 300 + 50 - 320 =
    // 30.
    return gCurScreen->x + x - l.area.left;
}
int ContentY(const EngElementList_c& l, int y) {
    return gCurScreen->y + y - l.area.top;
}

// A new element at content coordinates; its index or -1.
int NewElement(EngElementList_c& l, int cx, int cy) {
    const int n = l.Append();
    if (n < 0) return -1;
    l.elements[n].Reset();
    l.Place(n, cx, cy);
    return n;
}

const EngImage_s* ApiPicture(int slot) {
    return EngElementImage(slot);
}

// The scale of a picture of size (w, h) fitted into the box from (x, y) to
// (x2, y2); an edge that does not count leaves that axis free.
float BoxScale(int w, int h, int x, int y, int x2, int y2, bool useX, bool useY) {
    // A 200 by 100 picture in a box from (10, 10) to (110, 110) gives 0.5 and 1.0; the smaller
    // wins, so that it fits both ways. The max guards against dividing by zero for an empty
    // picture.
    const float sx = float(x2 - x) / float(std::max(w, 1));
    const float sy = float(y2 - y) / float(std::max(h, 1));
    if (useX && useY) return std::min(sx, sy);
    if (useX) return sx;
    if (useY) return sy;
    return 1.0f;
}

int AddPictureToCurrent(int slot, int x, int y, int x2, int y2, uint32_t tint, bool fit, int measureSlot,
                        bool scrolling) {
    EngElementList_c* l = CurList();
    if (l == nullptr) return 0;
    const EngImage_s* im = ApiPicture(slot);
    if (im == nullptr) return -1;
    EngElement_s* e = l->Current();
    if (e == nullptr) return -1;
    l->SelectElement(l->current);
    const int rx = ContentX(*l, x) - e->baseX, ry = ContentY(*l, y) - e->baseY;
    int w = im->width, h = im->height, left = 0, top = 0;
    bool useX = x2 > 0, useY = y2 > 0;
    if (fit) {
        // A measure slot below 1 means the picture is measured by itself. Otherwise another
        // picture's opaque area sets scale and margin, so several pictures can share one
        // placement.
        const int measure = measureSlot >= 1 ? measureSlot : slot;
        int right = 0, bottom = 0;
        EngImageOpaqueBounds(measure, right, bottom);
        if (const EngImage_s* m = ApiPicture(measure)) {
            w = m->opaqueWidth;
            h = m->opaqueHeight;
            left = m->opaqueLeft;
            top = m->opaqueTop;
        }
        // When fitting, an edge counts by its position with the screen's offset added: with the
        // screen at 300, x2 = -50 still counts, while without fitting it would leave the axis
        // free.
        useX = x2 + gCurScreen->x > 0;
        useY = y2 + gCurScreen->y > 0;
    }
    // Scales are whole numbers with 4000 as full size, so a factor of 0.5 is stored as 2000.
    const int scale = int(BoxScale(w, h, x, y, x2, y2, useX, useY) * 4000.0f);
    EngElementPart_s p;
    p.image = slot;
    p.tint = tint;
    p.scale = scale;
    // left and top stay 0 unless fitting, so only a fitted picture is shifted by its scaled
    // transparent margin. rx and ry are relative to the element's base.
    p.x = EngScale(im->originX - left, scale) + rx;
    p.y = EngScale(im->originY - top, scale) + ry;
    e->parts.push_back(std::move(p));
    e->flags |= kEngElHasImage;
    // This clears the draw flags of the whole element, so parts added to it earlier lose their
    // fixed drawing too.
    if (scrolling) e->drawFlags = 0;
    l->Fit(l->current);
    return l->current;
}

} // namespace

int EngAddTextCore(bool fixed, int id, EngElementClickFn fn, bool interactive, int x, int y,
                   const char16_t* text) {
    EngElementList_c* l = CurList();
    if (l == nullptr) return 0;
    const int n = NewElement(*l, ContentX(*l, x), ContentY(*l, y));
    if (n < 0) return -1;
    EngElement_s& e = l->elements[n];
    e.drawFlags = fixed ? kEngDrawFixed : 0;
    if (interactive) {
        e.id = id;
        e.onClick = fn;
        // With id 0 the handler is stored, but the element is not marked interactive.
        if (id != 0) e.flags |= kEngElHasText | kEngElHasImage | kEngElInteractive;
    }
    l->AddTextPart(n, text, 0, 0, -1);
    return n;
}

int EngAddCentredTextCore(const char16_t* text) {
    EngElementList_c* l = CurList();
    if (l == nullptr) return 0;
    const int n = l->current;
    l->AddTextPart(n, text, 0, 0, -1);
    // CentreTextOnImage takes no index and works on the list's own state, so the element is made
    // current again first.
    l->current = n;
    l->CentreTextOnImage(true, true);
    l->Fit(n);
    return n;
}

int EngSetToolTipCore(int id, const char16_t* text) {
    if (CurList() == nullptr) return 0;
    // Tips are registered by window and id, not by element, so id 0 is refused and success answers
    // 1 rather than an index.
    if (id == 0 || gCurScreen->gui == nullptr) return 0;
    gCurScreen->gui->SetToolTip(gCurScreen->window, id, text);
    return 1;
}

int EngSetListTextColour(uint32_t colour) {
    EngElementList_c* l = CurList();
    if (l == nullptr) return 0;
    if (EngElement_s* e = l->Current()) {
        for (EngElementPart_s& p : e->parts)
            if (p.HasText()) {
                p.colour = colour;
                p.slotMask = 63;
            }
    }
    return l->current;
}

int EngSetListLink(int columnKey, int tableId, int row, int value) {
    EngElementList_c* l = CurList();
    if (l == nullptr || gCurScreen->gui == nullptr) return 0;
    EngGuiData_c& gui = *gCurScreen->gui;
    // The automatic counter starts again at 0 when the column key changes; calls with the same key
    // get rows 0, 1, 2 and so on.
    if (row == kEngAutoRow) {
        if (columnKey != gui.autoRowKey) {
            gui.autoRow = 0;
            gui.autoRowKey = columnKey;
        }
        row = gui.autoRow;
    }
    // An explicit row moves the counter as well, but not its key: after row 7, an automatic call
    // gets 8 if its key is the one the counter last ran for, else 0.
    gui.autoRow = row + 1;
    const int n = l->current;
    l->SetElementLink(n, columnKey, row, value);
    if (EngElement_s* e = l->Element(n)) e->tableId = tableId;
    return n;
}

int EngSetListArea(int bars, int x0, int y0, int x1, int y1, int id) {
    EngElementList_c* l = CurList();
    if (l == nullptr) return 0;
    const int sx = gCurScreen->x, sy = gCurScreen->y;
    l->view = EngRect_s{sx + x0, sy + y0, sx + x1, sy + y1};
    l->viewWidth = x1 - x0;
    l->viewHeight = y1 - y0;
    l->SetScrollBars(bars);
    // The position reached by scrolling to the id is also saved in the screen, so both agree. Id 0
    // leaves the saved position untouched.
    if (id != 0) {
        l->ScrollToId(id);
        gCurScreen->savedScrollX = l->scrollX;
        gCurScreen->savedScrollY = l->scrollY;
    }
    return 1;
}

int EngAddImageElement(int slot, int x, int y, int x2, int y2) {
    EngElementList_c* l = CurList();
    if (l == nullptr) return 0;
    if (ApiPicture(slot) == nullptr) return -1;
    // The screen's offset is left out of the element's position here, because AddPictureToCurrent
    // includes it when it works out the part's offset from the base. That call acts on the current
    // element, so the new one must be current by then.
    const int n = NewElement(*l, x - l->area.left, y - l->area.top);
    if (n < 0) return -1;
    l->elements[n].drawFlags = kEngDrawFixed;
    AddPictureToCurrent(slot, x, y, x2, y2, 0xFFFFFFFFu, true, 0, false);
    return n;
}

int EngAddImageElementById(int imageId, int x, int y, int x2, int y2) {
    return EngAddImageElement(EngImageSlot(imageId), x, y, x2, y2);
}

int EngAddImageButtonSlot(int slot, int id, EngElementClickFn fn, int x, int y, int x2, int y2) {
    EngElementList_c* l = CurList();
    if (l == nullptr) return 0;
    const EngImage_s* first = ApiPicture(slot);
    // Checked before anything is appended, so a bad slot leaves no empty element in the list.
    if (first == nullptr) return -1;
    const int n = NewElement(*l, ContentX(*l, x), ContentY(*l, y));
    if (n < 0) return -1;
    l->AddImageStripTo(n, slot, 5, 0, 0);
    EngElement_s& e = l->elements[n];
    e.drawFlags = kEngDrawFixed;
    e.id = id;
    e.onClick = fn;
    const bool useX = x2 + gCurScreen->x > 0, useY = y2 + gCurScreen->y > 0;
    // Without a positive right or bottom edge the strip keeps the scale and offsets it was added
    // with.
    if (x2 > 0 || y2 > 0) {
        int right = 0, bottom = 0;
        EngImageOpaqueBounds(slot, right, bottom);
        first = ApiPicture(slot);
        const int scale =
            int(BoxScale(first->opaqueWidth, first->opaqueHeight, x, y, x2, y2, useX, useY) * 4000.0f);
        // All five state pictures take the scale and offset worked out from the first, so the
        // button does not shift or change size between states.
        for (EngElementPart_s& p : e.parts) {
            p.scale = scale;
            p.x = EngScale(first->originX - first->opaqueLeft, scale);
            p.y = EngScale(first->originY - first->opaqueTop, scale);
        }
        l->Fit(n);
    }
    return n;
}

int EngAddImageButton(int imageId, int id, EngElementClickFn fn, int x, int y, int x2, int y2, bool flash) {
    const int n = EngAddImageButtonSlot(EngImageSlot(imageId), id, fn, x, y, x2, y2);
    // An answer of 0 also comes back when there is no list, so the list is tested again before the
    // element is touched.
    if (n >= 0 && !flash && CurList() != nullptr) CurList()->elements[n].drawFlags |= kEngDrawNoFlash;
    return n;
}

int EngAddImagePart(int slot, int x, int y, int x2, int y2, uint32_t tint) {
    return AddPictureToCurrent(slot, x, y, x2, y2, tint, false, 0, false);
}

int EngAddImagePartScrolling(int slot, int x, int y, int x2, int y2, uint32_t tint) {
    return AddPictureToCurrent(slot, x, y, x2, y2, tint, false, 0, true);
}

int EngAddImagePartById(int imageId, int x, int y, uint32_t tint) {
    return EngAddImagePart(EngImageSlot(imageId), x, y, 0, 0, tint);
}

int EngAddImagePartByIdScrolling(int imageId, int x, int y, uint32_t tint) {
    return EngAddImagePartScrolling(EngImageSlot(imageId), x, y, 0, 0, tint);
}

int EngAddImagePartFit(int slot, int x, int y, int x2, int y2) {
    return AddPictureToCurrent(slot, x, y, x2, y2, 0xFFFFFFFFu, true, 0, false);
}

int EngAddImagePartFrom(int slot, int x, int y, int x2, int y2, int measureSlot) {
    return AddPictureToCurrent(slot, x, y, x2, y2, 0xFFFFFFFFu, true, measureSlot, false);
}
