#pragma once
// Checks a saved record against its layout table: every row gives a field's
// offset and its type as written in the layout ("int16", "uint8[3]",
// "int32[2][2]", "char[40]", "float32", "Squad_s[32]"), and the rows together
// must cover the record from byte 0 to its size without gaps or overlaps.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace record_layout {

enum class Kind { Signed, Unsigned, Float, Text, Wide, Record };

struct Shape {
    size_t size = 0;     // whole field in bytes
    size_t elemSize = 0; // one element (after removing every array extent)
    Kind kind = Kind::Signed;
    std::vector<size_t> dims; // array extents, outermost first
    std::string record;       // element record name for Kind::Record
};

template <class F> Shape ShapeOf() {
    using E = std::remove_all_extents_t<F>;
    Shape s;
    s.size = sizeof(F);
    s.elemSize = sizeof(E);
    if constexpr (std::is_same_v<E, char>)
        s.kind = Kind::Text;
    else if constexpr (std::is_same_v<E, char16_t>)
        s.kind = Kind::Wide;
    else if constexpr (std::is_floating_point_v<E>)
        s.kind = Kind::Float;
    else if constexpr (std::is_class_v<E>)
        s.kind = Kind::Record;
    else if constexpr (std::is_signed_v<E>)
        s.kind = Kind::Signed;
    else
        s.kind = Kind::Unsigned;
    if constexpr (std::rank_v<F> >= 1) s.dims.push_back(std::extent_v<F, 0>);
    if constexpr (std::rank_v<F> >= 2) s.dims.push_back(std::extent_v<F, 1>);
    if constexpr (std::rank_v<F> >= 3) s.dims.push_back(std::extent_v<F, 2>);
    static_assert(std::rank_v<F> <= 3);
    return s;
}

// The shape of a field whose elements must be records of type R.
template <class F, class R> Shape ShapeOfRecord(const char* recordName) {
    Shape s = ShapeOf<F>();
    s.record = std::is_same_v<std::remove_all_extents_t<F>, R> ? recordName : "another record";
    return s;
}

// Parses a layout type; records that may appear as element types are given
// with their sizes. Answers false for a type it does not know.
inline bool ParseType(const std::string& text, const std::vector<std::pair<std::string, size_t>>& records,
                      Shape& out) {
    size_t bracket = text.find('[');
    std::string base = text.substr(0, bracket);
    struct Base {
        const char* name;
        size_t size;
        Kind kind;
    };
    static const Base kBases[] = {
        {"int8", 1, Kind::Signed},     {"uint8", 1, Kind::Unsigned}, {"int16", 2, Kind::Signed},
        {"uint16", 2, Kind::Unsigned}, {"int32", 4, Kind::Signed},   {"uint32", 4, Kind::Unsigned},
        {"float32", 4, Kind::Float},   {"char", 1, Kind::Text},      {"wchar", 2, Kind::Wide},
    };
    out = Shape{};
    bool found = false;
    for (const Base& b : kBases)
        if (base == b.name) out.elemSize = b.size, out.kind = b.kind, found = true;
    for (const auto& [name, size] : records)
        if (base == name) out.elemSize = size, out.kind = Kind::Record, out.record = name, found = true;
    if (!found) return false;
    size_t count = 1;
    while (bracket != std::string::npos) {
        size_t close = text.find(']', bracket);
        if (close == std::string::npos) return false;
        size_t n = std::stoul(text.substr(bracket + 1, close - bracket - 1));
        out.dims.push_back(n);
        count *= n;
        bracket = text.find('[', close);
    }
    out.size = out.elemSize * count;
    return true;
}

struct Row {
    const char* name;
    size_t offset; // actual offset of the member
    Shape shape;   // actual type of the member
    size_t wantOffset;
    const char* wantType;
};

// Checks every row, then that the rows tile the record exactly.
inline void CheckLayout(const char* recordName, size_t recordSize, size_t wantSize, std::span<const Row> rows,
                        const std::vector<std::pair<std::string, size_t>>& records = {}) {
    SCOPED_TRACE(recordName);
    EXPECT_EQ(recordSize, wantSize) << "size of " << recordName;
    std::vector<std::pair<size_t, size_t>> spans; // (offset, size) as laid out
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Shape want;
        ASSERT_TRUE(ParseType(row.wantType, records, want)) << "unknown layout type " << row.wantType;
        EXPECT_EQ(row.offset, row.wantOffset) << row.name << ": offset";
        EXPECT_EQ(row.shape.size, want.size) << row.name << ": width";
        EXPECT_EQ(row.shape.elemSize, want.elemSize) << row.name << ": element width";
        EXPECT_EQ(int(row.shape.kind), int(want.kind)) << row.name << ": signedness or kind";
        EXPECT_EQ(row.shape.dims, want.dims) << row.name << ": array extents";
        if (want.kind == Kind::Record) {
            EXPECT_EQ(row.shape.record, want.record) << row.name << ": record";
        }
        spans.emplace_back(row.wantOffset, want.size);
    }
    std::sort(spans.begin(), spans.end());
    size_t at = 0;
    for (const auto& [offset, size] : spans) {
        EXPECT_EQ(offset, at) << (offset > at ? "gap" : "overlap") << " before offset " << offset;
        at = std::max(at, offset + size);
    }
    EXPECT_EQ(at, wantSize) << "the rows end at " << at;
}

} // namespace record_layout

// One row: the member, its offset and its type as the layout table gives them.
#define LAYOUT_ROW(T, field, offset, type)                                                                   \
    record_layout::Row {                                                                                     \
#field, offsetof(T, field), record_layout::ShapeOf < decltype(T::field)>(), offset, type             \
    }
// A row whose elements are records of type R.
#define LAYOUT_RECORD_ROW(T, field, offset, R, type)                                                         \
    record_layout::Row {                                                                                     \
#field, offsetof(T, field), record_layout::ShapeOfRecord < decltype(T::field), R>(#R), offset, type  \
    }
