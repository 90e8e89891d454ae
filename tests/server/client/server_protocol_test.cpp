/*
 * Pins down how the server protocol helpers turn raw text into values: CSV splitting, reply codes
 * and their messages, challenge and game lists, result texts and query encoding. Most tests loop
 * over a table of inputs and expected outputs and stream the input into the failure message, so a
 * failing row can be found without a debugger. Server replies are built in memory from strings,
 * which lets a body and an HTTP status be paired freely. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/client/server_protocol.h"

namespace {

// The reply receives a pointer to the characters of body, not a copy, so body must outlive every
// use of the reply. A temporary string is fine inside one full expression, as in
// ReadChallengeList(Reply("...")), but a reply kept in a variable needs a named string.
ServerReply_s Reply(const std::string& body, int32_t status = 200) {
    // The size needs its explicit cast because brace initialisation rejects narrowing from size_t.
    return ServerReply_s{reinterpret_cast<const uint8_t*>(body.data()), int32_t(body.size()), status};
}

// Builds the generic text expected when a code has no message of its own, from the failure name of
// the request type; login with code 7 gives "Login Failure : Error [7]".
std::string Failure(int32_t type, int32_t code) {
    return std::string(GetServerRequestInfo(type).failureName) + " : Error [" + std::to_string(code) + "]";
}

TEST(SplitCsvLine, QuotesCommasAndEmptyFields) {
    struct Case_s {
        const char* line;
        std::vector<std::string> fields;
    };
    // A trailing comma yields a last empty field, while an empty line yields no fields at all.
    // Quotes only toggle whether commas split and are dropped themselves, so a doubled quote does
    // not become a literal one: "a""b" in quotes gives ab. A carriage return stays in the field.
    const Case_s cases[] = {
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b", ""}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"1,\"Smith, J\",2", {"1", "Smith, J", "2"}},
        {"a\r", {"a\r"}},
        {",", {"", ""}},
        {"", {}},
        {"\"\"", {}},
        {"a,\"\"", {"a", ""}}, // a quote leaves the comma mark as it is
        {"\"a\"\"b\"", {"ab"}},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(SplitCsvLine(c.line), c.fields) << "line [" << c.line << "]";
}

TEST(ServerReplyCodes, EveryTypeAndCodeGivesItsMessage) {
    struct Case_s {
        int32_t type, code;
        const char* text;
    };
    // The \x92 in the activation text is one raw byte, and the escape ends there because t is no
    // hex digit. A UTF-8 apostrophe would make the comparison fail.
    const Case_s cases[] = {
        {kRequestRegister, 1, "Transferred not enough data"},
        {kRequestRegister, 7, "Login already exists"},
        {kRequestRegister, 8, "Login string is invalid"},
        {kRequestRegister, 12, "Email already exists"},
        {kRequestRegister, 13, "Email is invalid"},
        {kRequestRegister, 14, "Password must be greater than 3 characters"},
        {kRequestRegister, 15, "The error"},
        {kRequestRegister, 20, "Game url is undefined."},
        {kRequestRegister, 21, "Game url is non-existent."},
        {kRequestLogin, 1, "Transferred not enough data"},
        {kRequestLogin, 9, "Login isn\x92t activated"},
        {kRequestLogin, 10, "Authorization failed"},
        {kRequestLogin, 15, "The error"},
        {kRequestLogin, 20, "Game url is undefined."},
        {kRequestLogin, 21, "Game url is non-existent."},
        {kRequestIssueChallenge, 25, "Too many Open Challenges (limit is 10 )"},
        {kRequestAcceptChallenge, 26, "Too many challenges accepted in one day (limit is 5)"},
        {kRequestAcceptChallenge, 27, "Too many challenges and games in progress (limit is 20)"},
        {kRequestAcceptChallenge, 34, "Incorrect password"},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(GetServerReplyMessage(c.type, c.code, 1), c.text) << c.type << "/" << c.code;
    // A code of one type has no text under another.
    EXPECT_EQ(GetServerReplyMessage(kRequestLogin, 7, 1), "Login Failure : Error [7]");
    EXPECT_EQ(GetServerReplyMessage(kRequestUploadTurn, 5, 1), "Upload File failure : Error [5]");
    EXPECT_EQ(GetServerReplyMessage(kRequestGamesList, 34, 1), "List Games failure : Error [34]");
    // Relies on request types being numbered from 0 without gaps. Code 0 is silent for each type,
    // and the no-reply code stays a failure even on a second attempt.
    for (int32_t type = 0; type < kServerRequestTypes; ++type) {
        EXPECT_EQ(GetServerReplyMessage(type, 0, 1), "");
        EXPECT_EQ(GetServerReplyMessage(type, kServerCodeNoReply, 2), Failure(type, 99));
    }
    // 23 of an upload: a failure on the first attempt, success on a retry.
    EXPECT_EQ(GetServerReplyMessage(kRequestUploadTurn, 23, 1), "Upload File failure : Error [23]");
    EXPECT_EQ(GetServerReplyMessage(kRequestUploadTurn, 23, 2), "");
    EXPECT_EQ(GetServerReplyMessage(kRequestUploadTurn, 23, 3), "");
    // The retry exception belongs to uploads alone: the same code on a second attempt still fails
    // here.
    EXPECT_EQ(GetServerReplyMessage(kRequestIssueChallenge, 23, 2), "Create Challenge failure : Error [23]");
}

TEST(ServerReplyCodes, ARepliesFirstTokenOrNoReply) {
    struct Case_s {
        int32_t type;
        std::string body;
        int32_t status, code;
    };
    // The length 4 is passed explicitly because the fourth byte is zero and a plain C string would
    // end before it.
    const std::string gzip = std::string("\x1f\x8b\x08\x00", 4) + "rest";
    // The status is judged before the body: "0" is a success under 200 and 204 but gives 99 under
    // 302 and 500. For a download "34" gives 0, since two bytes are already a file, whereas a
    // login reads "  10" with its newline as code 10.
    const Case_s cases[] = {
        {kRequestLogin, "0", 200, 0},
        {kRequestLogin, "  10\n", 200, 10},
        {kRequestLogin, "", 200, 99},                                    // empty body
        {kRequestLogin, "<html><body>Not found</body></html>", 200, 99}, // a page, no code
        {kRequestLogin, "0", 500, 99},                                   // a server error page
        {kRequestLogin, "0", 302, 99},
        {kRequestLogin, "0", 204, 0},
        {kRequestChallengeList, "0\n1,a,1,0,g,t,0,0,,0,1,m\n", 200, 0},
        {kRequestRegister, "-3", 200, -3},
        // A download's size decides: one byte is the code, any other size the game file.
        {kRequestDownloadGame, gzip, 200, 0},
        {kRequestDownloadGame, "5", 200, 5},
        {kRequestDownloadGame, "0", 200, 0},
        {kRequestDownloadGame, "x", 200, 99}, // one byte that is no number
        {kRequestDownloadGame, "34", 200, 0},
        {kRequestDownloadGame, "12345", 200, 0},
        {kRequestDownloadGame, "<html>", 200, 0},
        {kRequestDownloadGame, gzip, 404, 99},
        {kRequestDownloadGame, "5", 500, 99},
        {kRequestDownloadGame, "", 200, 99},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(GetServerReplyCode(c.type, Reply(c.body, c.status)), c.code)
            << c.type << " [" << c.body << "] " << c.status;
    EXPECT_EQ(GetServerReplyCode(kRequestLogin, ServerReply_s{}), 99);
}

TEST(ServerLists, ChallengeLinesBecomeRecordsAndShortOnesAreSkipped) {
    const std::string reply = "0\n"
                              "7,anna,1,3,border41,Anna's game,1,0,x,0,1,opts\n"
                              "8,\"Smith, J\",2,0,winter41,text,0,0,,0,1,m2,extra\n"
                              "9,bob,1,0,border41,short,0,0,,0,1\n"
                              "\r\n";
    const std::vector<ServerChallenge_s> list = ReadChallengeList(Reply(reply));
    // ASSERT rather than EXPECT, so that a short list ends the test before the indexing below.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 7);
    EXPECT_EQ(list[0].challenger, "anna");
    EXPECT_EQ(list[0].challengerSide, 1);
    EXPECT_EQ(list[0].gameName, "border41");
    EXPECT_TRUE(list[0].hasPassword);
    EXPECT_EQ(list[0].miscData, "opts");
    EXPECT_EQ(list[1].challenger, "Smith, J");
    EXPECT_EQ(list[1].challengerSide, 2);
    EXPECT_FALSE(list[1].hasPassword);
    EXPECT_EQ(list[1].miscData, "m2");

    // Fields after the code on its own line count as a line; lines of two
    // characters or less are no record however they split.
    EXPECT_EQ(ReadChallengeList(Reply("0 1,a,1,0,g,t,0,0,,0,1,m")).size(), 1u);
    EXPECT_TRUE(ReadChallengeList(Reply("0\n,,\n")).empty());
}

TEST(ServerLists, GameLinesReadTheirFieldsAsTheServiceStoresThem) {
    // Holds 21 fields, the fewest accepted; cutting at the last comma further down removes exactly
    // one.
    const std::string line = "12,0,anna,anna,bob,4,border41,,,1,0.7,0.3,0,,,,Turn 4,0,0,0,0";
    // The reply text is a temporary that is gone after this statement, so the records must not
    // point into it.
    const std::vector<ServerGame_s> list = ReadGamesList(Reply("0\n" + line + "\nbroken,line\n"));
    ASSERT_EQ(list.size(), 1u);
    const ServerGame_s& g = list[0];
    EXPECT_EQ(g.id, 12);
    EXPECT_EQ(g.playerToMove, "anna");
    EXPECT_EQ(g.axisPlayer, "anna");
    EXPECT_EQ(g.sovietPlayer, "bob");
    EXPECT_EQ(g.gameName, "border41");
    EXPECT_TRUE(g.gameOver);
    EXPECT_FLOAT_EQ(g.player1Losses, 0.7f);
    EXPECT_FLOAT_EQ(g.player2Losses, 0.3f);
    EXPECT_EQ(g.tipText, "Turn 4");
    EXPECT_FALSE(g.resigned);
    // 20 fields are too few.
    EXPECT_TRUE(ReadGamesList(Reply("0\n" + line.substr(0, line.rfind(',')))).empty());
}

TEST(ServerLists, FieldReadersFollowStreamRules) {
    EXPECT_EQ(ServerFieldInt("  42x"), 42);
    EXPECT_EQ(ServerFieldInt("-7"), -7);
    EXPECT_EQ(ServerFieldInt("x42"), 0);
    EXPECT_EQ(ServerFieldInt(""), 0);
    // Overflow clamps to the largest value instead of wrapping or giving zero.
    EXPECT_EQ(ServerFieldInt("99999999999"), INT32_MAX);
    EXPECT_FLOAT_EQ(ServerFieldFloat(" 0.9"), 0.9f);
    EXPECT_FLOAT_EQ(ServerFieldFloat(".5"), 0.5f);
    // These three spellings are ones strtof would accept. Here inf and nan give zero, and 0x10
    // stops at the x after reading 0 instead of becoming 16.
    EXPECT_FLOAT_EQ(ServerFieldFloat("inf"), 0.0f);
    EXPECT_FLOAT_EQ(ServerFieldFloat("nan"), 0.0f);
    EXPECT_FLOAT_EQ(ServerFieldFloat("0x10"), 0.0f);
    EXPECT_TRUE(ServerFieldBool("1"));
    // The whole field must equal 1, so a trailing space makes it false, unlike the number readers,
    // which ignore what follows the digits.
    EXPECT_FALSE(ServerFieldBool("1 "));
    EXPECT_FALSE(ServerFieldBool("true"));
}

TEST(ServerResults, EachUploadedLevelReadsBackAsItsOwnText) {
    struct Case_s {
        int32_t level;
        const char *p1, *p2, *score, *shown;
    };
    // Both loss values add up to 1, and the score is player2Losses times 100: level 2 has 0.9 and
    // 90. Levels outside 1 to 7, such as 0 and 9, get the same texts as the draw at level 4.
    const Case_s cases[] = {
        {1, "0.0", "1.0", "100", "Axis [A] Decisive Victory"},
        {2, "0.1", "0.9", "90", "Axis [A] Major Victory"},
        {3, "0.3", "0.7", "70", "Axis [A] Minor Victory"},
        {4, "0.5", "0.5", "50", "Draw"},
        {5, "1.0", "0.0", "0", "Soviet [S] Minor Victory"},
        {6, "0.9", "0.1", "10", "Soviet [S] Major Victory"},
        {7, "0.7", "0.3", "30", "Soviet [S] Decisive Victory"},
        {0, "0.5", "0.5", "50", "Draw"},
        {9, "0.5", "0.5", "50", "Draw"},
    };
    for (const Case_s& c : cases) {
        // Follows a result both ways: level 2 gives the text "0.9", which is parsed back to a
        // float and must read as an Axis major victory. Only player2Losses decides the wording.
        const ServerResultTexts_s t = GetServerResultTexts(c.level);
        EXPECT_STREQ(t.player1Losses, c.p1) << c.level;
        EXPECT_STREQ(t.player2Losses, c.p2) << c.level;
        EXPECT_STREQ(t.score, c.score) << c.level;
        // What the games list reads back from the stored text.
        EXPECT_EQ(GetCompletedGameText(ServerFieldFloat(t.player2Losses), "A", "S"),
                  std::string("Completed : ") + c.shown)
            << c.level;
    }
}

TEST(ServerQuery, ValuesAreEncodedSoThatTheyCannotAddKeys) {
    EXPECT_EQ(EncodeQueryValue("Az09-._~"), "Az09-._~");
    // A space becomes %20, not a plus sign.
    EXPECT_EQ(EncodeQueryValue("a&b=c d"), "a%26b%3Dc%20d");
    // The percent sign is encoded too, so decoding once restores the original value.
    EXPECT_EQ(EncodeQueryValue("x?#/%+"), "x%3F%23%2F%25%2B");
    // Bytes above 0x7F must be treated as unsigned even where char is signed, and small values
    // keep two digits, as in %01.
    EXPECT_EQ(EncodeQueryValue(std::string("\x92\xff\x01", 3)), "%92%FF%01");
}

} // namespace
