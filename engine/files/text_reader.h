#pragma once
// Text command files: the hand-edited data of the program (the sound table,
// credits, scenario descriptions, server texts). Each meaningful line is a
// command, a name followed by arguments in parentheses:
//
//     Music(1, "a b.mp3", 7)     // a note
//
// The reader decodes the file (UTF-8 with a byte-order mark or a leading
// "utf-8", UTF-16 with a byte-order mark, else 8-bit text), cuts it into
// commands and fields, handles Include, Label, LanguageText and StrCharacter
// itself and hands every other command to its client's line callback.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class EngTextReader_c {
  public:
    using Callback = void (*)(EngTextReader_c& reader);

    // Texts of the reader's own buffers, in characters with the terminator.
    static constexpr int kTextChars = 1536;
    // FieldText refuses fields of this many characters or more.
    static constexpr int kMaxFieldChars = 3072;
    // Include may nest this deep below the file first read.
    static constexpr int kMaxIncludeDepth = 16;
    // One reading includes at most this many files in all: the depth limit
    // alone lets a file that includes itself several times multiply the
    // reads at every level.
    static constexpr int kMaxIncludes = 1000;
    // The work of one reading, includes and all: at most this many
    // characters of decoded text and this many commands. Includes bound the
    // count of files but not the text they multiply; a reading that goes
    // past either budget stops, reports it and answers 0 lines.
    static constexpr int64_t kMaxReadChars = int64_t(16) * 1024 * 1024;
    static constexpr int64_t kMaxCommands = 250000;
    // LanguageText numbers go from 0 (or below, for the first free slot) to this.
    static constexpr int32_t kMaxLanguageTextNumber = 65535;

    EngTextReader_c();
    ~EngTextReader_c();
    EngTextReader_c(const EngTextReader_c&) = delete;
    EngTextReader_c& operator=(const EngTextReader_c&) = delete;

    // Empty reader: quote character '"', no callbacks, no labels.
    void Construct();
    void Destroy();

    void SetLineCallback(Callback callback) { lineCallback_ = callback; }
    void SetErrorCallback(Callback callback) { errorCallback_ = callback; }
    // A word for the callbacks' owner.
    void SetContext(void* context) { context_ = context; }
    void* Context() const { return context_; }

    // Reads a file and runs its commands. With raw off the name is a file in
    // the data folder "dat"; with raw on it is the full path. Answers the
    // number of lines of this file (not of included ones); 0 when the file
    // cannot be read.
    int ReadFile(const char16_t* name, bool raw);
    // The same on bytes already in memory; name is only the current file name.
    int ReadBytes(const char16_t* name, const uint8_t* bytes, size_t size);

    // Whether the last reading stopped at its budget.
    bool BudgetExceeded() const { return stopped_; }

    // Fields of the current command: 0 is the command name.
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // Copies field n into buffer (capacity characters with the terminator);
    // unless raw, a field "$name" takes the text of that label. Answers the
    // length; 0 with the empty text beyond the field count or when the
    // field does not fit (reported); a label text that does not fit is cut
    // and reported.
    int FieldText(int n, char16_t* buffer, int capacity, bool raw);
    std::u16string FieldText(int n, bool raw = false);
    // Field n as a decimal integer, or the value of a "$name" label.
    int32_t FieldInt(int n);
    // The hexadecimal digits after the last 'x' of field n, or a label's value.
    int32_t FieldHex(int n);
    // Shared by the number readers: report a bad field, look a label up.
    void ReportFieldError(int n, const char16_t* text);
    bool LabelValue(const char16_t* name, int32_t& value);

    // Appends a label. -1 for an empty name or text, -100 - index when the
    // name exists already, else the new label's index.
    int AddLabel(const char16_t* name, const char16_t* text);
    int FindLabel(const char16_t* name) const;
    // Replaces name (a buffer of capacity characters) by its label's text;
    // 0 when there is no such label. A text that does not fit is cut and
    // reported.
    int LabelText(char16_t* name, int capacity);
    int LabelCount() const { return static_cast<int>(labels_.size()); }
    int32_t LabelValue(int index) const;

    char16_t QuoteCharacter() const { return quote_; }
    const char16_t* FileName() const { return fileName_.c_str(); }
    int LineNumber() const { return lineNumber_; }
    int ErrorField() const { return errorField_; }
    const char16_t* ErrorText() const { return errorText_.c_str(); }
    int ErrorLine() const { return errorLine_; }
    // The command being handled, line breaks removed.
    const std::u16string& CommandText() const { return command_; }

    // Delivers an error to the error callback (nothing while another report
    // is being delivered, or without a callback).
    void ReportError(int field, const char16_t* text);

  private:
    struct Label_s {
        std::u16string name;
        std::u16string text;
        int32_t value;
    };

    int RunText(const std::u16string& text);
    void StartReading();
    bool Spend(int64_t chars, int64_t commands);
    bool NextLine(const std::u16string& text, size_t& pos, int& lines);
    void SplitFields();
    void HandleCommand();
    void Include();
    int CopyOut(const std::u16string& text, char16_t* buffer, int capacity, int field, bool cutAndReport);

    std::vector<Label_s> labels_;
    std::unordered_map<std::u16string, int> labelIndex_;
    std::vector<std::u16string> fields_;
    std::u16string command_;
    std::u16string fileName_;
    std::u16string errorText_;
    int errorField_ = 0;
    int errorLine_ = 0;
    int lineNumber_ = 0;
    int depth_ = 0;
    int includes_ = 0;      // files included so far in this reading
    int64_t charsRead_ = 0; // decoded text of this reading, includes and all
    int64_t commands_ = 0;  // commands handled in this reading
    bool stopped_ = false;  // a budget ran out; the reading unwinds
    char16_t quote_ = u'"';
    Callback lineCallback_ = nullptr;
    Callback errorCallback_ = nullptr;
    void* context_ = nullptr;
};

// The hexadecimal value of the digits after the last lower-case 'x' of text
// (0-9, a-f, A-F up to the first other character); 0 without an 'x'.
int32_t EngParseHexAfterX(const char16_t* text);

// Decodes a text command file into wide characters (byte-order marks, the
// "utf-8" marker, else 8-bit text).
std::u16string EngDecodeTextFile(const uint8_t* bytes, size_t size);

// Line readers over raw file contents; each advances *position.
// The next line of an 8-bit buffer as wide characters (tab as blank, control
// characters dropped, cut at capacity - 1); CR and LF after it are skipped.
int EngReadLineBytes(char16_t* out, int capacity, const uint8_t* bytes, size_t length, size_t* position);
// The next line of a UTF-8 buffer, bytes unchanged, CR dropped. At position
// 0 a byte-order mark is skipped; without one nothing is read unless
// acceptWithoutMark. Answers whether a line was read.
bool EngReadLineUtf8(const uint8_t* bytes, size_t length, size_t* position, std::string* out,
                     bool acceptWithoutMark);
// The same on 16-bit characters, without the mark test.
bool EngReadLineWide(const char16_t* chars, size_t length, size_t* position, std::u16string* out);
