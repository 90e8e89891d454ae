/*
 * Tests the reader that turns text such as Name(a, b) into fields and hands commands to a
 * callback, along with the free functions that cut a buffer into lines. A Recorder is attached as
 * the reader's context and copies what the callbacks see, so a test feeds bytes or files first and
 * compares afterwards. Label, StrCharacter, LanguageText and Include are taken by the reader
 * itself when their fields suit; other commands go to the line callback, or become errors without
 * one. The file tests point the global gDataBase at a temporary folder and put it back afterwards.
 */
#include "engine/files/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/text/language_texts.h"
#include "engine/text/utf.h"
#include "tests/support/temp_dir.h"

namespace {

struct Command {
    std::vector<std::u16string> fields;
    int line;
    std::u16string file;
};
// Field 0 means the command name itself was refused; 1 and up mean an argument.
struct Error {
    int field;
    std::u16string text;
    int line;
    std::u16string file;
};

// Records every command and error of a reading.
struct Recorder {
    std::vector<Command> commands;
    std::vector<Error> errors;
    // Optional extra reads done by the line callback.
    std::vector<int32_t> ints;
    std::vector<std::u16string> texts;

    // Static because the callback receives nothing but the reader; the recorder comes back out of
    // Context(). Passing true to FieldText keeps a label reference as written, so "$A" is recorded
    // and not the label's text.
    static void OnLine(EngTextReader_c& r) {
        auto* self = static_cast<Recorder*>(r.Context());
        Command c{{}, r.LineNumber(), r.FileName()};
        for (int i = 0; i < r.FieldCount(); ++i)
            c.fields.push_back(r.FieldText(i, true));
        self->commands.push_back(c);
    }
    static void OnError(EngTextReader_c& r) {
        auto* self = static_cast<Recorder*>(r.Context());
        self->errors.push_back({r.ErrorField(), r.ErrorText(), r.ErrorLine(), r.FileName()});
    }
    // The reader gets a plain pointer to this recorder, which therefore has to stay alive and in
    // place while the reader is reading.
    void Attach(EngTextReader_c& r) {
        r.SetContext(this);
        r.SetLineCallback(OnLine);
        r.SetErrorCallback(OnError);
    }
};

// The length is passed along rather than found by a terminator, so the zero bytes inside the
// UTF-16 cases reach the reader. The result is the count of lines.
int ReadString(EngTextReader_c& r, const std::string& bytes) {
    return r.ReadBytes(u"test.txt", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::u16string> F(std::initializer_list<const char16_t*> list) {
    std::vector<std::u16string> v;
    for (auto* s : list)
        v.emplace_back(s);
    return v;
}

// A data folder of our own: files go to <temp>/dat/.
class TextReaderFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::u16string base = EngUtf8ToUtf16(dir.Path());
        // Strictly less, because the copy below also moves the terminator: a path of kEngPathChars
        // characters would need one more place.
        ASSERT_LT(base.size(), size_t(kEngPathChars));
        saved.assign(gDataBase);
        std::char_traits<char16_t>::copy(gDataBase, base.c_str(), base.size() + 1);
    }
    // gDataBase is shared by the whole process, so without this step later tests would look for
    // their data in this test's folder.
    void TearDown() override { std::char_traits<char16_t>::copy(gDataBase, saved.c_str(), saved.size() + 1); }
    void Write(const std::string& name, const std::string& bytes) { dir.Write("dat/" + name, bytes); }
    TempDir_c dir;
    std::u16string saved;
};

TEST(TextReader, CutsCommandsIntoFields) {
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    int lines = ReadString(r, "Music(1, \"a b.mp3\", 7)\n"
                              "Music (1,2)\n"  // blank before '(': spoiled
                              "  // Note(1)\n" // comment
                              "Fx(  lead, trail  ,,\"\")  // note\n"
                              "/ /Skip(1)\n" // slashes with a blank between
                              "Empty()\n"
                              "#!Stray9(x) tail\n" // stray characters before the name
                              "Open(never closed\n");
    // Eight line ends give eight lines; the break at the very end does not open a ninth.
    EXPECT_EQ(lines, 8);
    // Music, Fx, Empty and Stray9. The spoiled, commented, split-slash and unclosed lines yield no
    // command, and the check at the end shows they raise no error either.
    ASSERT_EQ(rec.commands.size(), 4u);
    EXPECT_EQ(rec.commands[0].fields, F({u"Music", u"1", u"a b.mp3", u"7"}));
    EXPECT_EQ(rec.commands[0].line, 1);
    // Blanks before a field go and blanks after it stay. The gap between the two commas and the
    // quoted empty text are both dropped, so they take up no field number.
    EXPECT_EQ(rec.commands[1].fields, F({u"Fx", u"lead", u"trail  "}));
    EXPECT_EQ(rec.commands[1].line, 4);
    EXPECT_EQ(rec.commands[2].fields, F({u"Empty"}));
    EXPECT_EQ(rec.commands[3].fields, F({u"Stray9", u"x"}));
    EXPECT_EQ(rec.commands[3].line, 7);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(TextReader, CommandsRunOverLinesAndLinesAreCountedForEveryBreak) {
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    int lines = ReadString(r, "A(1,\r\n 2,\r\n 3)\r\n"
                              "\n"
                              "\r"
                              "B(\"x\ny\")\n"
                              "\n\n"
                              "C(4)");
    ASSERT_EQ(rec.commands.size(), 3u);
    EXPECT_EQ(rec.commands[0].fields, F({u"A", u"1", u"2", u"3"}));
    EXPECT_EQ(rec.commands[0].line, 3);
    // Line breaks inside a command vanish, even in a quoted stretch.
    EXPECT_EQ(rec.commands[1].fields, F({u"B", u"xy"}));
    EXPECT_EQ(rec.commands[1].line, 7);
    EXPECT_EQ(rec.commands[2].line, 10);
    // The last line has no break of its own and still counts.
    EXPECT_EQ(lines, 10);
}

TEST(TextReader, QuotesHoldSeparatorsAndStrCharacterChangesTheQuote) {
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    ReadString(r, "X(\"a,b)\", \" c\")\n"
                  "StrCharacter(')\n"
                  "X('a,b')\n"
                  "X(\"q\")\n"
                  "StrCharacter(\"\")\n" // quote ' here: the field is "" and '"' the new quote
                  "StrCharacter(\"\")\n" // now an empty field, dropped: goes to the client
                  "X('z')\n");
    // Seven lines give five commands, because the first two StrCharacter lines are used up by the
    // reader.
    ASSERT_EQ(rec.commands.size(), 5u);
    EXPECT_EQ(rec.commands[0].fields, F({u"X", u"a,b)", u" c"}));
    EXPECT_EQ(rec.commands[1].fields, F({u"X", u"a,b"}));
    // With ' as the quote, the double quotes are ordinary characters and stay in the field.
    EXPECT_EQ(rec.commands[2].fields, F({u"X", u"\"q\""}));
    EXPECT_EQ(rec.commands[3].fields, F({u"StrCharacter"}));
    // The second StrCharacter made '"' the quote again, so now the single quotes are kept.
    EXPECT_EQ(rec.commands[4].fields, F({u"X", u"'z'"}));
    EXPECT_EQ(r.QuoteCharacter(), u'"');
}

TEST(TextReader, LabelsNameNumbersAndTexts) {
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    ReadString(r, "Label(A, 3)\n"
                  "Label(Sum, 100+20-5)\n"
                  "Label(Neg, -5)\n"
                  "Label(Hex, 0x10+1)\n"
                  "Label(Word, abc)\n"
                  "Label(Copy, $Sum)\n"
                  "Label(A, 99)\n" // not replaced
                  "Foo($A, \"$A\")\n");
    // Seven Label lines but six labels, since the second A is turned away and the first keeps its
    // 3.
    EXPECT_EQ(r.LabelCount(), 6);
    EXPECT_EQ(r.LabelValue(r.FindLabel(u"A")), 3);
    // The value is summed from left to right: 100 + 20 - 5 = 115.
    EXPECT_EQ(r.LabelValue(r.FindLabel(u"Sum")), 115);
    EXPECT_EQ(r.LabelValue(r.FindLabel(u"Neg")), -5);
    // A hexadecimal term can take part in a sum: 0x10 + 1 = 17.
    EXPECT_EQ(r.LabelValue(r.FindLabel(u"Hex")), 17);
    // Text with no number in it is still a valid label; its value is just 0.
    EXPECT_EQ(r.LabelValue(r.FindLabel(u"Word")), 0);
    // The reference was followed when the label was made, so Copy has the value of Sum.
    EXPECT_EQ(r.LabelValue(r.FindLabel(u"Copy")), 115);
    EXPECT_EQ(r.FindLabel(u"a"), -1); // case matters
    // A name already in use has its own answer, -100, apart from the -1 for an empty name or text.
    EXPECT_EQ(r.AddLabel(u"A", u"1"), -100);
    EXPECT_EQ(r.AddLabel(u"", u"1"), -1);
    EXPECT_EQ(r.AddLabel(u"Z", u""), -1);

    ASSERT_EQ(rec.commands.size(), 1u);
    EXPECT_EQ(rec.commands[0].fields, F({u"Foo", u"$A", u"$A"}));
    // The fields of the last command are still there to read.
    EXPECT_EQ(r.FieldInt(1), 3);
    // With false the reference is replaced by the label's text; with true the field stays as
    // written. The quotes round the second $A do not stop it from being a reference.
    EXPECT_EQ(r.FieldText(2, false), u"3");
    EXPECT_EQ(r.FieldText(2, true), u"$A");
    // A label gives its value here. Its text "3" has no x, and plain text without one would read
    // as 0.
    EXPECT_EQ(r.FieldHex(1), 3);
    // A field number past the last one is allowed and reads as 0 or as empty text.
    EXPECT_EQ(r.FieldInt(7), 0);
    EXPECT_EQ(r.FieldText(7, false), u"");

    // The buffer works both ways: it brings the label's name in and takes the label's text out,
    // and the result is the length of that text. An unknown name gives 0.
    char16_t buffer[16] = u"Sum";
    EXPECT_EQ(r.LabelText(buffer, 16), 8);
    EXPECT_EQ(std::u16string(buffer), u"100+20-5");
    char16_t none[16] = u"Nope";
    EXPECT_EQ(r.LabelText(none, 16), 0);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(TextReader, NumbersReadAsTheCLibraryAndHexAfterTheLastX) {
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    ReadString(r, "N(42, -17, 12abc, abc, +8, 99999999999, 0xFF00FF00, \"0xff \", 0X1F, 1x2x3g)\n");
    ASSERT_EQ(rec.commands.size(), 1u);
    EXPECT_EQ(r.FieldInt(1), 42);
    EXPECT_EQ(r.FieldInt(2), -17);
    // Reading stops at the first character that is no digit, so "12abc" is 12, while "abc" has no
    // digits to start with and is 0.
    EXPECT_EQ(r.FieldInt(3), 12);
    EXPECT_EQ(r.FieldInt(4), 0);
    EXPECT_EQ(r.FieldInt(5), 8);
    // 99999999999 does not fit 32 bits and is held at the largest value instead of wrapping round.
    EXPECT_EQ(r.FieldInt(6), INT32_MAX);
    // The top bit is set, so the int32_t result is negative; the cast lets it be compared as a bit
    // pattern.
    EXPECT_EQ(static_cast<uint32_t>(r.FieldHex(7)), 0xFF00FF00u);
    EXPECT_EQ(r.FieldHex(8), 0xFF);
    EXPECT_EQ(r.FieldHex(9), 0); // only a lower-case x counts
    // In "1x2x3g" the digits after the second x count, and g ends them, leaving 3.
    EXPECT_EQ(r.FieldHex(10), 3);
    EXPECT_EQ(EngParseHexAfterX(u"0xabc"), 0xABC);
    EXPECT_EQ(EngParseHexAfterX(u"12"), 0);
    EXPECT_EQ(EngParseHexAfterX(nullptr), 0);
}

TEST(TextReader, LanguageTextsAreStoredAndBadNumbersRefused) {
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    ReadString(r, "LanguageText(12, \"Hello, world\")\n"
                  "Label(Greeting, Hi there)\n"
                  "LanguageText(13, $Greeting)\n"
                  "LanguageText(12,)\n"
                  "LanguageText(65536, \"too far\")\n"
                  "LanguageText(65535, last)\n");
    ASSERT_NE(gLanguageTexts.Text(12), nullptr);
    // The later LanguageText(12,) has lost its empty field and is no store command, so the first
    // text is still in place.
    EXPECT_EQ(std::u16string(gLanguageTexts.Text(12)), u"Hello, world");
    ASSERT_NE(gLanguageTexts.Text(13), nullptr);
    // The text behind $Greeting is stored, not the reference.
    EXPECT_EQ(std::u16string(gLanguageTexts.Text(13)), u"Hi there");
    ASSERT_NE(gLanguageTexts.Text(65535), nullptr);
    // 65535 is the highest number taken; 65536 is refused with an error on field 1 and leaves
    // nothing stored.
    EXPECT_EQ(gLanguageTexts.Text(65536), nullptr);
    // Two fields: not the built-in command, so the client gets it.
    ASSERT_EQ(rec.commands.size(), 1u);
    EXPECT_EQ(rec.commands[0].fields, F({u"LanguageText", u"12"}));
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].field, 1);
    EXPECT_EQ(rec.errors[0].text, u"65536");
    EXPECT_EQ(rec.errors[0].line, 5);
    // The table is global and outlives the reader, so the texts would otherwise still be there for
    // later tests.
    gLanguageTexts.Clear();
}

TEST(TextReader, ErrorsCarryFieldTextAndLineNumber) {
    EngTextReader_c r;
    Recorder rec;
    r.SetContext(&rec);
    r.SetErrorCallback(Recorder::OnError);
    // Without a line callback every unknown command is an error.
    ReadString(r, "\n\nUnknown(1)\r\nLabel(A, 1, 2)\n");
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[0].field, 0);
    EXPECT_EQ(rec.errors[0].text, u"Unknown");
    EXPECT_EQ(rec.errors[0].line, 3);
    EXPECT_EQ(rec.errors[0].file, u"test.txt");
    // Label with three arguments does not fit the built-in form, so it counts as an unknown
    // command and the error names it.
    EXPECT_EQ(rec.errors[1].text, u"Label");
    EXPECT_EQ(rec.errors[1].line, 4);

    // A missing label: the field keeps its own text and reads as 0.
    rec.errors.clear();
    ReadString(r, "Label(Known, 5)\nLabel(X, $Missing)\n");
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].field, 2);
    EXPECT_EQ(rec.errors[0].text, u"$Missing");
    EXPECT_EQ(rec.errors[0].line, 2);
    // Labels are numbered from 0 in the order they were added, so Known is 0 and X is 1.
    EXPECT_EQ(r.FindLabel(u"X"), 1); // the label took the text "$Missing"
    char16_t buffer[32];
    // The 0 does not mean an empty buffer here: the missing label is told by the result, and the
    // field's own text is still copied.
    EXPECT_EQ(r.FieldText(2, buffer, 32, false), 0);
    EXPECT_EQ(std::u16string(buffer), u"$Missing");
    EXPECT_EQ(r.FieldInt(2), 0);
}

TEST(TextReader, OverLongFieldsAndLabelTextsAreReported) {
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    std::string longText(2000, 'a');
    ReadString(r, "Label(Long, " + longText + ")\nX(" + longText + ", $Long, 123)\n");
    ASSERT_EQ(rec.commands.size(), 1u);
    // Dropped so that the counts below cover just the reads made from here on.
    rec.errors.clear();

    // A field that does not fit the buffer: empty, 0, an error with no text.
    char16_t small[8];
    // Eight places hold seven characters and the terminator, so "123" fits and its length is
    // returned.
    EXPECT_EQ(r.FieldText(3, small, 8, false), 3);
    EXPECT_EQ(r.FieldText(1, small, 8, false), 0);
    EXPECT_EQ(small[0], 0);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].field, 1);
    EXPECT_EQ(rec.errors[0].text, u"");
    EXPECT_EQ(rec.errors[0].line, 2);

    // A label's text is cut at the buffer and reported the same way.
    EXPECT_EQ(r.FieldText(2, small, 8, false), 7);
    EXPECT_EQ(std::u16string(small), u"aaaaaaa");
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[1].field, 2);

    // Numbers are read from fields shorter than 1536 characters only.
    EXPECT_EQ(r.FieldInt(1), 0);
    ASSERT_EQ(rec.errors.size(), 3u);
    // The message opens with these 16 characters and stays under 1536 in all, so the field of 2000
    // cannot be in it whole.
    EXPECT_EQ(rec.errors[2].text.substr(0, 16), u"String Too Long ");
    EXPECT_LT(rec.errors[2].text.size(), 1536u);
}

TEST(TextReader, AnErrorCallbackThatReadsFieldsDoesNotRecurse) {
    EngTextReader_c r;
    // Static so that the lambda can reach it without a capture, since one with captures does not
    // convert to a plain function pointer. The reset on the next line matters when the test is
    // repeated in one process.
    static int calls = 0;
    calls = 0;
    r.SetErrorCallback([](EngTextReader_c& reader) {
        ++calls;
        reader.FieldInt(1); // names a missing label: would report again
    });
    ReadString(r, "Foo($Nope)\n");
    EXPECT_EQ(calls, 1); // the unknown command; its field read inside stays silent
}

TEST(TextReader, DecodesByteOrderMarksUtf8Utf16And8BitText) {
    // The byte strings are split before "e)" because a hex escape swallows all hex digits after
    // it, and e is one. The UTF-16 cases give their length, as a bare literal would end at its
    // first zero byte: 2 bytes of mark and 8 characters of 2 bytes make 18.
    struct Case {
        const char* name;
        std::string bytes;
        // What field 1 must hold. Some input is lost on purpose: a character beyond 16 bits leaves
        // nothing, as do a stray 0x80 and a 0xC3 with no continuation byte, though the "(" after
        // that one is kept.
        std::u16string expected;
    } cases[] = {
        {"utf-8 with mark",
         "\xEF\xBB\xBFW(Gr\xC3\xB6\xC3\x9F"
         "e)",
         u"Größe"},
        {"utf-8 marker",
         "UTF-8W(Gr\xC3\xB6\xC3\x9F"
         "e)",
         u"Größe"},
        {"8-bit",
         "W(Gr\xF6\xDF"
         "e)",
         u"Größe"},
        {"short file read bytewise", "W(\xC3)", u"\u00C3"},
        {"three bytes and beyond 16 bits", "\xEF\xBB\xBFW(\xE2\x82\xAC\xF0\x9F\x98\x80!)", u"€!"},
        {"stray continuation", "\xEF\xBB\xBFW(a\x80\xC3(b)", u"a(b"},
        {"utf-16 little-endian", std::string("\xFF\xFEW\0(\0G\0r\0\xF6\0\xDF\0e\0)\0", 18), u"Größe"},
        {"utf-16 big-endian", std::string("\xFE\xFF\0W\0(\x20\xAC\0)", 10), u"€"},
        {"utf-16 odd tail", std::string("\xFF\xFEW\0(\0x\0)\0\n", 11), u"x"},
    };
    for (const auto& c : cases) {
        // A new reader for each case, so no state of one decoding reaches the next.
        EngTextReader_c r;
        Recorder rec;
        rec.Attach(r);
        ReadString(r, c.bytes);
        ASSERT_EQ(rec.commands.size(), 1u) << c.name;
        ASSERT_EQ(rec.commands[0].fields.size(), 2u) << c.name;
        EXPECT_EQ(rec.commands[0].fields[1], c.expected) << c.name;
    }
}

TEST_F(TextReaderFiles, ReadsFilesFromTheDataFolderAndRawPaths) {
    Write("table.txt", "Row(1)\nRow(2)\n");
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    EXPECT_EQ(r.ReadFile(u"table.txt", false), 2);
    ASSERT_EQ(rec.commands.size(), 2u);
    // The name is reported as it was given, without the data folder in front.
    EXPECT_EQ(rec.commands[1].file, u"table.txt");

    std::u16string full = EngUtf8ToUtf16(dir.File("dat/table.txt"));
    // With true the path is used as it stands and the data folder is left out.
    EXPECT_EQ(r.ReadFile(full.c_str(), true), 2);
    EXPECT_EQ(rec.commands.size(), 4u);

    // A missing file reads nothing and reports nothing.
    EXPECT_EQ(r.ReadFile(u"missing.txt", false), 0);
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TextReaderFiles, IncludesShareLabelsAndQuoteAndRestoreTheFileName) {
    Write("main.txt", "Label(Base, 10)\nBefore(1)\nInclude(sub/part.txt)\nAfter($Inner, 'q,r')\n");
    Write("sub/part.txt", "\n\nLabel(Inner, $Base)\nInner($Base)\nStrCharacter(')\n");
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    EXPECT_EQ(r.ReadFile(u"main.txt", false), 4); // lines of main.txt only
    ASSERT_EQ(rec.commands.size(), 3u);
    EXPECT_EQ(rec.commands[1].fields, F({u"Inner", u"$Base"}));
    EXPECT_EQ(rec.commands[1].file, u"sub/part.txt");
    EXPECT_EQ(rec.commands[1].line, 4);
    // StrCharacter(') inside the included file still holds after the return, which is why 'q,r' is
    // one field with its comma.
    EXPECT_EQ(rec.commands[2].fields, F({u"After", u"$Inner", u"q,r"}));
    EXPECT_EQ(rec.commands[2].file, u"main.txt");
    // Name and line number are both back to those of main.txt; the five lines of the part are not
    // added.
    EXPECT_EQ(rec.commands[2].line, 4);
    // $Inner was defined in the part from $Base, which main.txt had set to 10, so labels pass both
    // ways.
    EXPECT_EQ(r.FieldInt(1), 10);
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TextReaderFiles, IncludesAreLimitedInDepthAndKeptInsideTheDataFolder) {
    Write("self.txt", "Include(self.txt)\nMark(1)\n");
    Write("escape.txt", "Include(../outside.txt)\nInclude(/etc/passwd)\nInclude(C:\\x.txt)\n");
    // Written beside dat/ and not in it, so "../outside.txt" names a file that exists. No Outside
    // command then means a refusal and not merely a missing file.
    dir.Write("outside.txt", "Outside(1)\n");
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    EXPECT_EQ(r.ReadFile(u"self.txt", false), 2);
    // The file itself and 16 nested reads each reach Mark(1).
    EXPECT_EQ(rec.commands.size(), size_t(EngTextReader_c::kMaxIncludeDepth + 1));
    // The innermost read is the one whose Include is refused; it goes on to its Mark(1) all the
    // same.
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].field, 1);
    EXPECT_EQ(rec.errors[0].text, u"self.txt");
    EXPECT_EQ(rec.errors[0].line, 1);
    EXPECT_EQ(rec.commands.back().file, u"self.txt");

    rec.commands.clear();
    rec.errors.clear();
    // A refused include does not end the reading: the three lines are counted and each one reports
    // its own error.
    EXPECT_EQ(r.ReadFile(u"escape.txt", false), 3);
    EXPECT_TRUE(rec.commands.empty());
    ASSERT_EQ(rec.errors.size(), 3u);
    EXPECT_EQ(rec.errors[0].text, u"../outside.txt");
    EXPECT_EQ(rec.errors[1].text, u"/etc/passwd");
    EXPECT_EQ(rec.errors[2].line, 3);
}

TEST_F(TextReaderFiles, AFileIncludingItselfManyTimesStopsAtTheIncludeBudget) {
    // Two includes per level would take 2^17 reads at the depth limit alone.
    Write("twice.txt", "Include(twice.txt)\nInclude(twice.txt)\nMark(1)\n");
    EngTextReader_c r;
    Recorder rec;
    rec.Attach(r);
    EXPECT_EQ(r.ReadFile(u"twice.txt", false), 3);
    // One Mark(1) for the file itself and one for each include allowed; refused includes add none.
    EXPECT_EQ(rec.commands.size(), size_t(EngTextReader_c::kMaxIncludes + 1));
    ASSERT_FALSE(rec.errors.empty());
    EXPECT_EQ(rec.errors.back().text, u"twice.txt");

    // The budget belongs to one reading: the next one starts afresh.
    Write("once.txt", "Include(leaf.txt)\n");
    Write("leaf.txt", "Leaf(1)\n");
    rec.commands.clear();
    rec.errors.clear();
    EXPECT_EQ(r.ReadFile(u"once.txt", false), 1);
    EXPECT_EQ(rec.commands.size(), 1u);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(LineReaders, BytesLinesDropControlsAndBlankLines) {
    // The tab becomes a blank and 0x01 disappears, so the first line is "one two". Its 7
    // characters and the terminator just fill the 8 places of out.
    const std::string text = "one\ttwo\x01\r\n\r\n\nthr\xE9"
                             "e\nlast";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t pos = 0;
    char16_t out[8];
    EXPECT_EQ(EngReadLineBytes(out, 8, bytes, text.size(), &pos), 7);
    EXPECT_EQ(std::u16string(out), u"one two");
    EXPECT_EQ(EngReadLineBytes(out, 8, bytes, text.size(), &pos), 5);
    EXPECT_EQ(std::u16string(out), u"thr\u00E9e");
    EXPECT_EQ(EngReadLineBytes(out, 3, bytes, text.size(), &pos), 2); // cut at capacity - 1
    EXPECT_EQ(std::u16string(out), u"la");
    // The cut line is used up whole: "st" is skipped and does not come back as a line of its own.
    EXPECT_EQ(pos, text.size());
    // Blank lines are passed over and not returned as length 0, which leaves 0 free to mean the
    // end.
    EXPECT_EQ(EngReadLineBytes(out, 8, bytes, text.size(), &pos), 0);
}

TEST(LineReaders, Utf8LinesNeedTheMarkUnlessAskedAndWideLinesDropCr) {
    const std::string marked = "\xEF\xBB\xBF"
                               "a\xC3\xA9\r\nb\n";
    const auto* m = reinterpret_cast<const uint8_t*>(marked.data());
    size_t pos = 0;
    std::string line;
    ASSERT_TRUE(EngReadLineUtf8(m, marked.size(), &pos, &line, false));
    EXPECT_EQ(line, "a\xC3\xA9");
    // The mark is looked for at the start of the buffer; from a later position the reading goes on
    // without it.
    ASSERT_TRUE(EngReadLineUtf8(m, marked.size(), &pos, &line, false));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(EngReadLineUtf8(m, marked.size(), &pos, &line, false));

    const std::string plain = "x,y\nz";
    const auto* p = reinterpret_cast<const uint8_t*>(plain.data());
    pos = 0;
    EXPECT_FALSE(EngReadLineUtf8(p, plain.size(), &pos, &line, false));
    // The refusal above left pos at 0, so this call still gets the first line. The last argument,
    // true, drops the need for a mark.
    EXPECT_TRUE(EngReadLineUtf8(p, plain.size(), &pos, &line, true));
    EXPECT_EQ(line, "x,y");
    EXPECT_TRUE(EngReadLineUtf8(p, plain.size(), &pos, &line, true));
    EXPECT_EQ(line, "z");
    pos = 0;
    EXPECT_FALSE(EngReadLineUtf8(p, 2, &pos, &line, true)); // under 3 bytes

    const std::u16string wide = u"h\u00E9\r\n\nend";
    pos = 0;
    std::u16string w;
    ASSERT_TRUE(EngReadLineWide(wide.data(), wide.size(), &pos, &w));
    EXPECT_EQ(w, u"h\u00E9");
    ASSERT_TRUE(EngReadLineWide(wide.data(), wide.size(), &pos, &w));
    // Unlike the byte reader, this one hands out blank lines, so the end has to be told by the
    // bool and not by an empty string.
    EXPECT_EQ(w, u"");
    ASSERT_TRUE(EngReadLineWide(wide.data(), wide.size(), &pos, &w));
    EXPECT_EQ(w, u"end");
    EXPECT_FALSE(EngReadLineWide(wide.data(), wide.size(), &pos, &w));
}

} // namespace

// Includes bound the count of files but not the text they multiply: one
// reading stops at its budget of text and of commands, says so, and answers
// no lines so that its client keeps what it had.
TEST_F(TextReaderFiles, OneReadingStopsAtItsBudgetOfTextAndCommands) {
    // 100 commands and two includes of itself: 1,000 includes deliver 100,000
    // commands, within both budgets.
    std::string rows;
    for (int i = 0; i < 100; ++i)
        rows += "Row(" + std::to_string(i) + ")\n";
    Write("small.txt", "Include(small.txt)\nInclude(small.txt)\n" + rows);
    // A file of 64 KB of padding including itself: 1,000 includes would
    // decode 64 MB; the text budget stops it first.
    Write("wide.txt",
          "Include(wide.txt)\nInclude(wide.txt)\n// " + std::string(64 * 1024, 'x') + "\nRow(1)\n");
    // Many short commands: the command budget stops it.
    std::string many;
    for (int i = 0; i < 400; ++i)
        many += "R()\n";
    Write("many.txt", "Include(many.txt)\nInclude(many.txt)\n" + many);
    struct Case_s {
        // One row per outcome; reason is a piece of the expected error text, and is null where the
        // reading is to finish.
        const char* file;
        bool stops;
        const char16_t* reason;
    } cases[] = {{"small.txt", false, nullptr},
                 {"wide.txt", true, u"characters of text"},
                 {"many.txt", true, u"commands"}};
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.file);
        EngTextReader_c r;
        Recorder rec;
        rec.Attach(r);
        const std::u16string name = EngUtf8ToUtf16(c.file);
        const int lines = r.ReadFile(name.c_str(), false);
        EXPECT_EQ(r.BudgetExceeded(), c.stops);
        if (!c.stops) {
            EXPECT_GT(lines, 0);
            // 100 rows from each of the 1,000 includes and from the file itself make 100,100
            // commands. Errors are not checked here, since includes beyond the depth limit do
            // report some.
            EXPECT_EQ(rec.commands.size(), size_t(100) * (EngTextReader_c::kMaxIncludes + 1));
            continue;
        }
        // Commands delivered before the stop have already reached the callback, so a client has to
        // look at this 0 or at BudgetExceeded() before keeping them.
        EXPECT_EQ(lines, 0);
        EXPECT_LE(rec.commands.size(), size_t(EngTextReader_c::kMaxCommands));
        ASSERT_FALSE(rec.errors.empty());
        // The stop is the last error reported; refused includes may have put others before it.
        EXPECT_NE(rec.errors.back().text.find(c.reason), std::u16string::npos);
        EXPECT_NE(rec.errors.back().text.find(u"Reading stopped"), std::u16string::npos);
    }
}
