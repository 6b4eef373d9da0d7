// Tests of the packed form of values: exact bytes, round trips, limits and malformed data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gl1/TValue.h"
#include "Globals/Messages.h"

namespace qv {
namespace {

// Builds a value of the given kind and text, so that tests can set up values that are not lists.
ValuePtr MakeValue(std::uint8_t kind, std::string_view text) {
    ValuePtr value = NewValue("test");
    value->Kind = kind;
    value->Text.assign(text);
    return value;
}

// Builds a list value from the given sub-values; its Text is left as NewValue made it, since
// packing does not store a list's Text.
ValuePtr MakeList(std::vector<ValuePtr> items) {
    ValuePtr list = NewValue("test");
    list->Kind = vkList;
    list->Items = std::move(items);
    return list;
}

// Takes ints so that bytes above 0x7F can be written as plain literals; each is narrowed to a
// char.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) {
        out += static_cast<char>(b);
    }
    return out;
}

// Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros need a void function; a
// failure is recorded and the packed string is still returned.
std::string Pack(const TValue& value) {
    std::string packed;
    EXPECT_TRUE(value.PackValue(packed));
    return packed;
}

TEST(ValuePacking, WritesTheDocumentedBytes) {
    // The text "5 [M]" is 5 bytes; adding the 3 header bytes gives Length 8 (0x00 0x08), followed
    // by the tag 0x00 and the text bytes.
    EXPECT_EQ(Pack(*MakeValue(vkPlain, "5 [M]")),
              Bytes({0x00, 0x08, 0x00, 0x35, 0x20, 0x5B, 0x4D, 0x5D}));
    EXPECT_EQ(Pack(*MakeValue(vkPlain, "")), Bytes({0x00, 0x03, 0x00}));

    std::vector<ValuePtr> items;
    items.push_back(MakeValue(vkPlain, "A"));
    items.push_back(MakeValue(vkPlain, "BC"));
    // "A" packs to 4 bytes and "BC" to 5; with the list's 3-byte header and 2-byte count that
    // makes 14 (0x0E).
    EXPECT_EQ(Pack(*MakeList(std::move(items))), Bytes({0x00, 0x0E, 0x02, 0x00, 0x02, 0x00, 0x04,
                                                        0x00, 0x41, 0x00, 0x05, 0x00, 0x42, 0x43}));
    // An empty list is just its header and a zero count: 5 bytes.
    EXPECT_EQ(Pack(*MakeList({})), Bytes({0x00, 0x05, 0x02, 0x00, 0x00}));
}

TEST(ValuePacking, ReadsBackWhatItWrote) {
    // Every kind but the list is tried, since a list's Text is not stored; the texts include high
    // bytes, CRLF and an embedded NUL.
    for (std::uint8_t kind : {vkPlain, vkReserved1, vkReserved3, vkFormula}) {
        const std::string texts[] = {"",
                                     "5 \xB1"
                                     "0.1 [M]",
                                     "line one\r\nline two", std::string("\x00\xFF", 2)};
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::to_string(kind) + " " + text);
            const std::string packed = Pack(*MakeValue(kind, text));
            // Starts from "old" so that a text appended to, rather than replaced, would show.
            ValuePtr back = MakeValue(vkPlain, "old");
            ASSERT_TRUE(back->UnpackValue(packed));
            EXPECT_EQ(back->Kind, kind);
            EXPECT_EQ(back->Text, text);
        }
    }
}

TEST(ValuePacking, ReadsNestedListsAtAnyPosition) {
    std::vector<ValuePtr> inner;
    inner.push_back(MakeValue(vkFormula, "X+1"));
    std::vector<ValuePtr> outer;
    outer.push_back(MakeValue(vkPlain, "A"));
    outer.push_back(MakeList(std::move(inner)));
    outer.push_back(MakeList({}));
    const std::string packed = Pack(*MakeList(std::move(outer)));

    ValuePtr back = NewValue("test");
    // The position is 1-based: the 3 bytes of "xyz" come first, so 4 names the item's first byte,
    // and the trailing "tail" must be left unread because the Length ends the item.
    ASSERT_TRUE(back->UnpackValue("xyz" + packed + "tail", 4));
    ASSERT_EQ(back->Kind, vkList);
    ASSERT_EQ(back->Items.size(), 3u);
    EXPECT_EQ(back->Items[0]->Text, "A");
    ASSERT_EQ(back->Items[1]->Items.size(), 1u);
    EXPECT_EQ(back->Items[1]->Items[0]->Kind, vkFormula);
    EXPECT_EQ(back->Items[1]->Items[0]->Text, "X+1");
    EXPECT_TRUE(back->Items[2]->Items.empty());
    // Packing what was read back must give identical bytes.
    EXPECT_EQ(Pack(*back), packed);
}

TEST(ValuePacking, RefusesItemsTheLengthFieldsCannotHold) {
    std::string packed;
    // A 65532-byte text plus 3 header bytes reaches exactly 65535, the largest Length.
    ASSERT_TRUE(MakeValue(vkPlain, std::string(65532, 'x'))->PackValue(packed));
    EXPECT_EQ(packed.size(), 65535u);
    EXPECT_EQ(packed.substr(0, 3), Bytes({0xFF, 0xFF, 0x00}));

    // One more byte would need a Length of 65536.
    EXPECT_FALSE(MakeValue(vkPlain, std::string(65533, 'x'))->PackValue(packed));

    std::vector<ValuePtr> big;
    big.push_back(MakeValue(vkPlain, std::string(40000, 'a')));
    big.push_back(MakeValue(vkPlain, std::string(40000, 'b')));
    // Each item packs to 40003 bytes and fits alone, but together they exceed the list's
    // 65535-byte limit.
    EXPECT_FALSE(MakeList(std::move(big))->PackValue(packed));

    std::vector<ValuePtr> many;
    // 65536 sub-values is one more than the 16-bit count can hold.
    for (int i = 0; i < 65536; ++i) {
        many.push_back(NewValue("test"));
    }
    EXPECT_FALSE(MakeList(std::move(many))->PackValue(packed));
}

TEST(ValuePacking, ShowsAnUnknownTagAndReadsTheItemAsPlain) {
    // Captures whatever ShowError shows during this test.
    RecordingMessagePresenter messages;
    const ScopedMessagePresenter scope(messages);
    ValuePtr value = NewValue("test");
    // Tag 5 is one above vkFormula; the recorded label ends in CRLF, which is added on the way
    // from ShowError to the record.
    ASSERT_TRUE(value->UnpackValue(Bytes({0x00, 0x06, 0x05, 'S', 'I', 'N'})));
    EXPECT_EQ(value->Kind, vkPlain);
    EXPECT_EQ(value->Text, "SIN");
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].LabelText, "Unknown tag:\x05\r\n");
}

TEST(ValuePacking, RejectsMalformedDataAndLeavesANullValue) {
    std::string deep;
    for (int i = 0; i < 100; ++i) {
        deep += Bytes({0x00, 0x00, 0x02, 0x00, 0x01});
    }
    // Each row is given with a 1-based position. In "list with too many items" only one 3-byte
    // sub-item fits in 8 bytes, so reading the second starts at the end. In "huge count" 65535
    // items are claimed in 5 bytes, and the reserve is capped by the length.
    const struct {
        const char* what;
        std::string data;
        std::size_t pos;
    } rows[] = {
        {"no data", "", 1},
        {"header cut short", Bytes({0x00, 0x03}), 1},
        {"length below 3", Bytes({0x00, 0x02, 0x00}), 1},
        {"length past the end", Bytes({0x00, 0x05, 0x00, 0x41}), 1},
        {"position past the end", Bytes({0x00, 0x03, 0x00}), 3},
        {"position 0", Bytes({0x00, 0x03, 0x00}), 0},
        {"list without count", Bytes({0x00, 0x04, 0x02, 0x00}), 1},
        {"list with too many items", Bytes({0x00, 0x08, 0x02, 0x00, 0x02, 0x00, 0x03, 0x00}), 1},
        {"sub-item past its list", Bytes({0x00, 0x08, 0x02, 0x00, 0x01, 0x00, 0x04, 0x00, 0x41}),
         1},
        {"bytes left over in a list", Bytes({0x00, 0x09, 0x02, 0x00, 0x01, 0x00, 0x03, 0x00, 0x41}),
         1},
        {"huge count", Bytes({0x00, 0x05, 0x02, 0xFF, 0xFF}), 1},
        {"lists nested too deep", deep, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts with a kind, a text and an item so that all three can be seen cleared.
        ValuePtr value = MakeValue(vkFormula, "old");
        value->Items.push_back(NewValue("test"));
        EXPECT_FALSE(value->UnpackValue(row.data, row.pos));
        EXPECT_TRUE(value->IsNull());
        EXPECT_TRUE(value->Items.empty());
    }
}

TEST(ValuePacking, ReadsListsNestedAsDeepAsAllowed) {
    // Sixty-four lists, each holding the next, around one plain value.
    std::string packed = Pack(*MakeValue(vkPlain, "core"));
    // Each wrap adds 5 bytes, so the 7-byte core grows to 327 bytes. The innermost list is then
    // read at depth 63, just under kMaxListDepth.
    for (int i = 0; i < 64; ++i) {
        const std::size_t length = packed.size() + 5;
        packed = Bytes({static_cast<int>(length >> 8), static_cast<int>(length & 0xFF), 0x02, 0x00,
                        0x01}) +
                 packed;
    }
    ValuePtr value = NewValue("test");
    ASSERT_TRUE(value->UnpackValue(packed));
    const TValue* level = value.get();
    // Walks down the single-item lists to the core value.
    while (level->Kind == vkList) {
        ASSERT_EQ(level->Items.size(), 1u);
        level = level->Items[0].get();
    }
    EXPECT_EQ(level->Text, "core");
}

}  // namespace
}  // namespace qv
