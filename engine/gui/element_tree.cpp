/*
 * Both layouts change positions in the element list and leave the order of the list itself alone.
 * LayoutTrees first marks the tree nodes as unplaced and parks them far to the left, then walks
 * from each root with its own stack while one running y puts every placed node below the previous
 * one. AutoSort gives the cells of the sort column a 64-bit key, sorts their indices and then
 * shifts whole rows by multiples of the row distance.
 */
#include "engine/gui/element_tree.h"

#include <vector>

// An earlier character outweighs the later ones: "ab" gives 0x0061006200000000, which is below "b"
// with 0x0062000000000000. Null gives -1, just below the 0 of an empty text.
int64_t EngPackSortText(const char16_t* text) {
    if (text == nullptr) return -1;
    int64_t key = 0;
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        // Nothing is read past the terminator, yet the loop still runs four times so that short
        // texts are shifted up as far as long ones.
        const char16_t c = ended ? 0 : text[i];
        if (c == 0) ended = true;
        key = (key << 16) | int64_t(uint16_t(c));
    }
    return key;
}

namespace {

const char16_t* FirstText(const EngElement_s& e) {
    for (const EngElementPart_s& p : e.parts)
        if (p.HasText()) return p.Text();
    return nullptr;
}

// Takes blanks, one sign and the digits up to the first other character: " -12 kg" gives -12, a
// text without digits 0, null -1.
int64_t NumberOf(const char16_t* text) {
    if (text == nullptr) return -1;
    while (*text == u' ' || *text == u'\t')
        ++text;
    bool negative = false;
    if (*text == u'-' || *text == u'+') negative = *text++ == u'-';
    int64_t v = 0;
    // Digits are dropped once v has reached 2^40, so v stays below about 1.1e13 and cannot
    // overflow.
    for (; *text >= u'0' && *text <= u'9'; ++text)
        if (v < (int64_t(1) << 40)) v = v * 10 + (*text - u'0');
    return negative ? -v : v;
}

int CompareTexts(const char16_t* a, const char16_t* b) {
    if (a == nullptr) a = u"";
    if (b == nullptr) b = u"";
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

} // namespace

void EngElementList_c::LayoutTrees() {
    // Only tree nodes take part: other elements of the list keep their places.
    for (int i = 0; i < count; ++i) {
        EngElement_s& e = elements[i];
        if (!(e.flags & kEngElTreeNode) && e.treeParent == kEngNotInTree) continue;
        // Nodes the walk does not reach, such as the children of a collapsed parent, keep these
        // values.
        e.placed = -1;
        e.rect.left = e.rect.right = -9999;
    }
    struct Entry_s {
        int index, x;
    };
    std::vector<Entry_s> stack;
    stack.reserve(64);
    bool haveY = false;
    int y = 0;
    for (int root = 0; root < count; ++root) {
        const EngElement_s& r = elements[root];
        // A root has a negative treeParent other than kEngNotInTree. One that is already placed
        // was reached through a link from an earlier root.
        if (r.treeParent >= 0 || r.treeParent == kEngNotInTree || r.placed == 1) continue;
        if (!haveY) {
            y = r.baseY;
            haveY = true;
        }
        stack.clear();
        stack.push_back({root, r.baseX});
        while (!stack.empty()) {
            const Entry_s at = stack.back();
            stack.pop_back();
            EngElement_s& e = elements[at.index];
            // Placed once: a link back into the tree cannot loop.
            if (e.placed == 1) continue;
            // The shift is taken from the base position, not from the last layout, so repeated
            // layouts do not add up.
            const int dx = at.x - e.baseX, dy = y - e.baseY;
            e.rect = EngRect_s{e.baseRect.left + dx, e.baseRect.top + dy, e.baseRect.right + dx,
                               e.baseRect.bottom + dy};
            e.posX = at.x;
            e.posY = y;
            e.placed = 1;
            e.visible = 0;
            y = e.rect.bottom + kEngTreeGap;
            auto push = [&](int index, int x) {
                if (index < 0 || index >= count || int(stack.size()) >= kEngTreeStack) return;
                const EngElement_s& n = elements[index];
                if (n.treeParent == kEngNotInTree || n.placed == 1) return;
                stack.push_back({index, x});
            };
            // The sibling waits below the children, which come first.
            push(e.nextSibling, at.x);
            if (e.expanded) push(e.firstChild, at.x + kEngTreeIndent);
        }
    }
}

void EngElementList_c::AutoSort() {
    if (sortMode == kEngSortNone) return;
    std::vector<int> column;
    int row0 = -1, row1 = -1;
    int table = 0;
    for (int i = 0; i < count; ++i) {
        EngElement_s& e = elements[i];
        if (e.linkColumn != sortColumn) continue;
        const char16_t* text = FirstText(e);
        switch (sortMode) {
        case kEngSortNumeric:
            e.sortKey = NumberOf(text);
            break;
        case kEngSortText:
            e.sortKey = EngPackSortText(text);
            break;
        default:
            e.sortKey = e.linkValue;
            break;
        }
        if (e.linkRow == 0) row0 = i;
        if (e.linkRow == 1) row1 = i;
        table = e.tableId;
        column.push_back(i);
    }
    if (row0 < 0 || row1 < 0) return;
    // The distance between the first two rows stands for every row, which is why both must have
    // been found.
    const int pitch = elements[row1].placedY - elements[row0].placedY;
    if (pitch == 999999) return;

    // Stable binary insertion on the key (texts decide equal keys in mode 2).
    auto less = [&](int a, int b) {
        const EngElement_s &ea = elements[a], &eb = elements[b];
        if (ea.sortKey != eb.sortKey) return ea.sortKey < eb.sortKey;
        if (sortMode == kEngSortText) return CompareTexts(FirstText(ea), FirstText(eb)) < 0;
        return false;
    };
    std::vector<int> sorted;
    sorted.reserve(column.size());
    for (int index : column) {
        size_t lo = 0, hi = sorted.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            // An equal key goes on to the upper half and so lands behind its equals, which keeps
            // the sort stable.
            if (less(index, sorted[mid]))
                hi = mid;
            else
                lo = mid + 1;
        }
        sorted.insert(sorted.begin() + long(lo), index);
    }
    const int n = int(sorted.size());
    std::vector<std::pair<int, int>> moves; // (row, new position)
    for (int k = 0; k < n; ++k) {
        // With n 3 the smallest key (k 0) goes to position 2 when sortOrder is 1, else to 0.
        const int position = sortOrder == 1 ? n - 1 - k : k;
        moves.push_back({elements[sorted[size_t(k)]].linkRow, position});
    }
    for (const auto& [row, position] : moves) {
        for (int i = 0; i < count; ++i) {
            EngElement_s& e = elements[i];
            if (e.linkColumn <= 0 || e.linkRow != row || e.tableId != table) continue;
            // With placedY 140, pitch 20 and row 2, position 0 gives 140 - 40 + 0 = 100.
            const int newY = e.placedY - pitch * row + pitch * position;
            e.posY = e.baseY = newY;
            Fit(i);
        }
    }
    SetScrollBars(3);
}
