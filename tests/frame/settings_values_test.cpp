// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <array>
#include <climits>

#include "fixtures/qstring_print.h"
#include "frame/settings_store.h"

namespace tidora::frame {
namespace {

// A store in memory with the coding shift the program uses.
class SettingsValues : public ::testing::Test {
protected:
    // The shift 6 is added to each UTF-16 code when a string is coded, so "A" (65) is stored as 71
    // and "b" (98) as 104; the coded expectations below depend on it.
    SettingsValues() { store.SetKeyWordOffset(6); }
    // Each test builds a new fixture, so values written by one test are never seen by another.
    TwiniSettings store;
};

using SettingsTypedReads = SettingsValues;
using SettingsCodedStrings = SettingsValues;
using SettingsListForms = SettingsValues;
using SettingsNumberedValues = SettingsValues;

// A value that does not parse is not a missing one: "abc" gives 0, while an empty value or absent
// key gives the default 7. Blanks before the number are skipped, leading digits are taken and the
// rest ignored ("1e3" is 1), and "$", "x" or "0x" mark hex. Hex wraps at 32 bits ("$FFFFFFFF" is
// -1), but a value past that range, in hex or decimal, gives the default.
TEST_F(SettingsTypedReads, IntegersAndBooleans) {
    struct Case {
        const char* stored;
        int value;
    };
    const Case cases[] = {
        {"42", 42},          {"12abc", 12},     {"abc", 0},        {"", 7},
        {"-5", -5},          {"+3", 3},         {"  8", 8},        {"$1F", 31},
        {"x1f", 31},         {"0x10", 16},      {"0xZ", 0},        {"-$10", -16},
        {"$FFFFFFFF", -1},   {"$100000000", 7}, {"2147483648", 7}, {"-2147483648", INT_MIN},
        {"99999999999x", 7}, {"1e3", 1},        {"- 5", 0},
    };
    for (const Case& c : cases) {
        store.WriteString("N", "k", c.stored);
        EXPECT_EQ(store.ReadInteger("N", "k", 7), c.value) << c.stored;
    }
    EXPECT_EQ(store.ReadInteger("N", "absent", 7), 7);

    // Booleans follow the integer reading: a non-zero number is true, text that reads as 0 is
    // false, and only an empty value takes the default, so "abc" is false under either default.
    const struct {
        const char* stored;
        bool withDefaultTrue;
        bool withDefaultFalse;
    } bools[] = {{"2", true, true}, {"abc", false, false}, {"0", false, false}, {"", true, false}};
    for (const auto& c : bools) {
        store.WriteString("B", "k", c.stored);
        EXPECT_EQ(store.ReadBool("B", "k", true), c.withDefaultTrue) << c.stored;
        EXPECT_EQ(store.ReadBool("B", "k", false), c.withDefaultFalse) << c.stored;
    }
    EXPECT_TRUE(store.ReadBool("B", "absent", true));
    // Booleans are written as the digits 1 and 0.
    store.WriteBool("B", "t", true);
    store.WriteBool("B", "f", false);
    EXPECT_EQ(store.ReadString("B", "t", ""), "1");
    EXPECT_EQ(store.ReadString("B", "f", ""), "0");
}

// Either a point or a comma is taken as the decimal mark whatever the locale, so en_US reads
// "1,234" as 1.234, and ru_RU rejects "1.234,5" with both marks. Unlike integers, trailing text
// ("3,5x") gives the default.
TEST_F(SettingsTypedReads, FloatsWithEitherSeparator) {
    struct Case {
        const char* locale;
        const char* stored;
        double value;
    };
    const Case cases[] = {
        {"ru_RU", "1,5", 1.5},    {"ru_RU", "1.5", 1.5},   {"ru_RU", "-0.25", -0.25},
        {"ru_RU", "1.234,5", -1}, {"ru_RU", "abc", -1},    {"ru_RU", "", -1},
        {"en_US", "1,5", 1.5},    {"en_US", "2.25", 2.25}, {"en_US", "1,234", 1.234},
        {"en_US", "1E+20", 1e20}, {"en_US", "3,5x", -1},
    };
    for (const Case& c : cases) {
        store.SetLocale(QLocale(c.locale));
        store.WriteString("F", "k", c.stored);
        EXPECT_EQ(store.ReadFloat("F", "k", -1), c.value) << c.locale << " " << c.stored;
    }

    // Writing uses the locale's decimal mark, no grouping and up to 15 significant digits, so one
    // third becomes 0 and fifteen 3s.
    const struct {
        const char* locale;
        double value;
        const char* stored;
    } writes[] = {
        {"ru_RU", 1234567.125, "1234567,125"},
        {"ru_RU", 1.0 / 3, "0,333333333333333"},
        {"en_US", 1234567.125, "1234567.125"},
        {"en_US", 0.1, "0.1"},
    };
    for (const auto& w : writes) {
        store.SetLocale(QLocale(w.locale));
        store.WriteFloat("F", "w", w.value);
        EXPECT_EQ(store.ReadString("F", "w", ""), w.stored) << w.locale;
        // The tolerance scales with the value because 15 digits cannot hold one third exactly.
        EXPECT_NEAR(store.ReadFloat("F", "w", -1), w.value, 1e-14 * w.value) << w.locale;
    }
}

// The locale's short date and time form is written, leaving the time out at midnight, and read
// back in that same form.
TEST_F(SettingsTypedReads, DateTimesInTheLocalesForms) {
    const QDateTime afternoon(QDate(2026, 3, 4), QTime(13, 5, 7));
    const QDateTime midnight(QDate(2026, 3, 4), QTime(0, 0));
    const struct {
        const char* locale;
        QDateTime value;
        const char* stored;
    } cases[] = {
        {"ru_RU", afternoon, "04.03.2026 13:05:07"},
        {"ru_RU", midnight, "04.03.2026"},
        // Four digits even where the locale shows two, so that the year reads back.
        {"en_US", afternoon, "3/4/2026 1:05:07 PM"},
        {"de_DE", midnight, "04.03.2026"},
    };
    for (const auto& c : cases) {
        store.SetLocale(QLocale(c.locale));
        store.WriteDatetime("D", "k", c.value);
        EXPECT_EQ(store.ReadString("D", "k", ""), c.stored) << c.locale;
        EXPECT_EQ(store.ReadDatetime("D", "k", QDateTime()), c.value) << c.locale;
    }

    // Each bad value gives the whole fallback: the 31st of February, hour 25, the en_US form under
    // ru_RU, and an empty value.
    const QDateTime fallback(QDate(2000, 1, 1), QTime(12, 0));
    store.SetLocale(QLocale("ru_RU"));
    for (const char* bad : {"31.02.2026", "yesterday", "04.03.2026 25:00:00", "3/4/2026", ""}) {
        store.WriteString("D", "bad", bad);
        EXPECT_EQ(store.ReadDatetime("D", "bad", fallback), fallback) << bad;
    }
}

// Exactly four comma-separated items are needed, blanks allowed around each, or the whole fallback
// comes back. Within four items, one that is not a whole integer takes the fallback's item at that
// place, so "5x" gives 10 where ReadInteger would give 5.
TEST_F(SettingsTypedReads, RectanglesItemByItem) {
    const SettingsRect fallback{10, 20, 30, 40};
    const struct {
        const char* stored;
        SettingsRect value;
    } cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}},
        {"-1, 2 ,x,4", {-1, 2, 30, 4}},
        {"1,2,3", fallback},
        {"1,2,3,4,5", fallback},
        {"", fallback},
        {"1;2;3;4", fallback},
        {",,,", fallback},
        {"5x,6,7,8", {10, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        store.WriteString("R", "k", c.stored);
        EXPECT_EQ(store.ReadRect("R", "k", fallback), c.value) << c.stored;
    }
    // Writing joins the four integers with commas and no blanks.
    store.WriteRect("R", "w", {-5, 0, 1920, 1080});
    EXPECT_EQ(store.ReadString("R", "w", ""), "-5,0,1920,1080");
    EXPECT_EQ(store.ReadRect("R", "w", fallback), (SettingsRect{-5, 0, 1920, 1080}));
}

// Each UTF-16 unit is stored as a blank and its code plus the shift: "Ab" is 65+6 and 98+6, so "
// 71 104".
TEST_F(SettingsCodedStrings, CodeAndDecode) {
    store.WriteCString("C", "k", "Ab");
    EXPECT_EQ(store.ReadString("C", "k", ""), " 71 104");
    EXPECT_EQ(store.ReadCString("C", "k", "def"), "Ab");
    EXPECT_TRUE(store.IsCodeString(store.ReadString("C", "k", "")));
    EXPECT_FALSE(store.IsCodeString("Ab"));
    // The empty string counts as coded.
    EXPECT_TRUE(store.IsCodeString(""));
    // A default equal to the stored text comes back as it is, not decoded.
    EXPECT_EQ(store.ReadCString("C", "k", " 71 104"), " 71 104");
    EXPECT_EQ(store.ReadCString("C", "absent", "def"), "def");

    // Letters outside ASCII, quotes, line breaks and a pipe pass through coding unchanged.
    const QString text = QStringLiteral("Привет \"мир\"\r\n|");
    store.WriteCString("C", "u", text);
    EXPECT_EQ(store.ReadCString("C", "u", ""), text);
    // A negative shift can give codes below zero: 65-70 is -5 and 98-70 is 28, and reading
    // subtracts the shift back.
    store.SetKeyWordOffset(-70);
    store.WriteCString("C", "neg", "Ab");
    EXPECT_EQ(store.ReadString("C", "neg", ""), " -5 28");
    EXPECT_EQ(store.ReadCString("C", "neg", ""), "Ab");
}

// Items are read by their leading digits, ignoring extra blanks and trailing text, and an item
// whose code minus the shift is not a UTF-16 unit is dropped, such as 0-6 or 65542-6 = 65536. A
// value below -100000000 empties the whole result, while -100000000 itself and huge positive
// values drop only their item. A tab does not separate, so " 71\t104" is one item, 71.
TEST_F(SettingsCodedStrings, MalformedItems) {
    const struct {
        const char* stored;
        const char16_t* decoded;
    } cases[] = {
        {"71  104 ", u"Ab"},
        {" 71x 104", u"Ab"},
        {" abc 104", u"b"},  // "abc" reads as 0, below the shift: no character
        {" 71 -100000001 104", u""},
        {" 71 -100000000 104", u"Ab"},
        {" 71 65542 104", u"Ab"},
        {" 71 99999999999999999999 104", u"Ab"},
        {" 71 -99999999999999999999 104", u""},
        {" 71\t104", u"A"},
    };
    for (const auto& c : cases) {
        store.WriteString("C", "k", c.stored);
        EXPECT_EQ(store.ReadCString("C", "k", ""), QString::fromUtf16(c.decoded)) << c.stored;
    }
}

// Text is stored in double quotes with each quote as &#34; and each line break as <br>; bare \n
// and \r both become <br> and so read back as \r\n.
TEST_F(SettingsListForms, TextWithLineBreaksAndQuotes) {
    const struct {
        const char* text;
        const char* stored;
        const char* readBack;
    } cases[] = {
        {"first \"line\"\r\nsecond", "\"first &#34;line&#34;<br>second\"",
         "first \"line\"\r\nsecond"},
        {"unix\nand\rmac", "\"unix<br>and<br>mac\"", "unix\r\nand\r\nmac"},
        {"", "\"\"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(store.WriteText("T", "k", c.text)) << c.text;
        EXPECT_EQ(store.ReadString("T", "k", ""), c.stored) << c.text;
        EXPECT_EQ(store.ReadText("T", "k", "def"), c.readBack) << c.text;
    }
    EXPECT_EQ(store.ReadText("T", "absent", "def"), "def");
    // A lone quote is not read as an empty quoted text; it comes back as it is.
    store.WriteString("T", "lone", "\"");
    EXPECT_EQ(store.ReadText("T", "lone", "def"), "\"");
}

// Empty items are dropped while the COUNT= header keeps the number passed, 3 here; ReadData fills
// at most the array's size.
TEST_F(SettingsListForms, DataLists) {
    EXPECT_TRUE(store.WriteData("R", "k", {"a", "", "b"}));
    EXPECT_EQ(store.ReadCString("R", "k", ""), "COUNT=3|a|b");
    std::array<QString, 2> two;
    EXPECT_EQ(store.ReadData("R", "k", two), 2);
    EXPECT_EQ(two[0], "a");
    EXPECT_EQ(two[1], "b");

    // When every item is empty, or the list is empty, nothing is written and false is returned.
    EXPECT_FALSE(store.WriteData("R", "none", {"", ""}));
    EXPECT_EQ(store.ReadString("R", "none", "absent"), "absent");
    EXPECT_FALSE(store.WriteDataFromList("R", "none", {}));
    EXPECT_EQ(store.ReadString("R", "none", "absent"), "absent");

    // The count returned is the number of items found, not the header's number: blanks split items
    // as pipes do, a quoted item keeps its pipe, and empty items are skipped. A header of 0, a
    // non-number or no header gives 0; array places past the found items keep their content.
    const struct {
        const char* data;
        int count;
        QStringList firstTwo;
    } cases[] = {
        {"COUNT=4|mail@x.org|smtp.x.org|user|pw", 4, {"mail@x.org", "smtp.x.org"}},
        {"COUNT=1|a b", 2, {"a", "b"}},
        {"COUNT=2|\"a|b\"||c", 2, {"a|b", "c"}},
        {"COUNT=9|a", 1, {"a", "keep"}},
        {"COUNT=0|a|b", 0, {"keep", "keep"}},
        {"COUNT=x|a|b", 0, {"keep", "keep"}},
        {"a|b", 0, {"keep", "keep"}},
        {"", 0, {"keep", "keep"}},
    };
    for (const auto& c : cases) {
        store.WriteCString("R", "d", c.data);
        std::array<QString, 2> items{"keep", "keep"};
        EXPECT_EQ(store.ReadData("R", "d", items), c.count) << c.data;
        EXPECT_EQ(QStringList(items.begin(), items.end()), c.firstTwo) << c.data;
    }

    // The list's old content is replaced, the result is also kept as CurrStringList, a null list
    // is accepted, and an absent key gives false with the list cleared.
    QStringList list{"stale"};
    store.WriteDataFromList("R", "l", {"x", "y z"});
    EXPECT_TRUE(store.ReadDataToList("R", "l", &list));
    EXPECT_EQ(list, (QStringList{"x", "y", "z"}));
    EXPECT_EQ(store.CurrStringList(), list);
    EXPECT_TRUE(store.ReadDataToList("R", "l", nullptr));
    EXPECT_FALSE(store.ReadDataToList("R", "absent", &list));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(SettingsListForms, ListsGiveTheirItemsBack) {
    const QStringList items{"plain", "with blank", "pipe|inside",           "quote\"inside",
                            "",      " lead",      QStringLiteral("Привет")};
    QStringList read;
    // Items keep blanks, pipes, quotes and emptiness exactly, and a list of one empty item also
    // comes back whole.
    for (const QStringList& list : {items, QStringList{""}}) {
        EXPECT_TRUE(store.WriteList("L", "plain", list));
        EXPECT_TRUE(store.ReadList("L", "plain", read));
        EXPECT_EQ(read, list);
        EXPECT_EQ(store.CurrStringList(), list);
    }

    EXPECT_TRUE(store.WriteCList("L", "coded", items));
    EXPECT_TRUE(store.IsCodeString(store.ReadString("L", "coded", "")));
    EXPECT_TRUE(store.ReadCList("L", "coded", read));
    EXPECT_EQ(read, items);

    // A hand-written value splits only at the pipe, so "a b" stays one item, unlike ReadData.
    store.WriteString("L", "hand", "a b|c");
    EXPECT_TRUE(store.ReadList("L", "hand", read));
    EXPECT_EQ(read, (QStringList{"a b", "c"}));
    EXPECT_FALSE(store.ReadList("L", "absent", read));
    EXPECT_TRUE(read.isEmpty());
}

// Numbered keys are the prefix and a non-negative index, so ItemX and Item-4 are never matched.
// Values are compared after trimming blanks, so "beta" and " beta" both find " beta " at 2.
TEST_F(SettingsNumberedValues, FindDefineAndList) {
    store.WriteString("S", "Item0", "alpha");
    store.WriteString("S", "ItemX", "beta");
    store.WriteString("S", "Item2", " beta ");
    store.WriteString("S", "Other", "gamma");
    store.WriteString("S", "Item-4", "delta");

    const struct {
        const char* value;
        int index;
    } finds[] = {{"alpha", 0}, {"beta", 2}, {" beta", 2}, {"gamma", -1}, {"delta", -1}};
    for (const auto& f : finds) {
        EXPECT_EQ(store.GetIndexFromValue("S", "Item", f.value, false), f.index) << f.value;
    }

    // An equal value returns its index; otherwise the value is written one past the highest index,
    // 3 here, leaving 1 free. An empty value is not written and gives -1.
    EXPECT_EQ(store.DefineIndexValue("S", "Item", "beta", false, false), 2);
    EXPECT_EQ(store.ReadString("S", "Item3", "absent"), "absent");
    EXPECT_EQ(store.DefineIndexValue("S", "Item", "", false, false), -1);
    EXPECT_EQ(store.DefineIndexValue("S", "Item", "gamma", false, false), 3);
    EXPECT_EQ(store.ReadString("S", "Item3", ""), "gamma");
    // With the coded flag the value is stored coded and found again at 4 instead of being added
    // twice.
    EXPECT_EQ(store.DefineIndexValue("S", "Item", "Ab", true, false), 4);
    EXPECT_EQ(store.ReadString("S", "Item4", ""), " 71 104");
    EXPECT_EQ(store.GetIndexFromValue("S", "Item", "Ab", true), 4);
    EXPECT_EQ(store.DefineIndexValue("S", "Item", "Ab", true, false), 4);

    QStringList lines{"stale"};
    // The list is replaced by index=value lines in index order and their count returned;
    // undecoded, the coded value loses its leading blank, and with the flag set " 78 111" reads as
    // "Hi".
    EXPECT_EQ(store.GetIndValuesList("S", "Item", false, lines), 4);
    EXPECT_EQ(lines, (QStringList{"0=alpha", "2=beta", "3=gamma", "4=71 104"}));
    store.WriteString("S", "Item5", QStringLiteral(" 78 111"));
    EXPECT_EQ(store.GetIndValuesList("S", "Item", true, lines), 5);
    EXPECT_EQ(lines.last(), "5=Hi");
    EXPECT_EQ(store.GetIndValuesList("none", "Item", false, lines), 0);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(SettingsNumberedValues, KeysMatchThePrefixInAnyCase) {
    // Keys are one whatever their case: "Item0" must not overwrite "item0".
    store.WriteString("S", "item0", "old");
    store.WriteString("S", "ITEM", "bare");
    // The bare prefix counts as index 0, so the next free index is 1, and reading Item0 gets what
    // item0 holds.
    EXPECT_EQ(store.GetIndexFromValue("S", "Item", "bare", false), 0);
    EXPECT_EQ(store.DefineIndexValue("S", "Item", "new", false, false), 1);
    EXPECT_EQ(store.ReadString("S", "Item0", ""), "old");
    EXPECT_EQ(store.ReadString("S", "Item1", ""), "new");
}

// The new value is written only when the sign is "*" or equals the value held before, an absent
// key counting as empty; the call returns that earlier value.
TEST_F(SettingsValues, DefineFieldWritesOnlyWhenTheSignFits) {
    const struct {
        const char* stored;
        const char* sign;
        const char* after;
    } cases[] = {
        {"old", "*", "new"},  {"old", "old", "new"},   {"old", "other", "old"},
        {nullptr, "", "new"}, {nullptr, "x", nullptr},
    };
    for (const auto& c : cases) {
        // Deleting the section first lets the absent cases start without the key.
        store.DeleteSection("F");
        if (c.stored != nullptr) {
            store.WriteString("F", "k", c.stored);
        }
        EXPECT_EQ(store.DefineField("F", "k", "new", false, c.sign),
                  c.stored == nullptr ? "" : c.stored)
            << c.sign;
        EXPECT_EQ(store.ReadString("F", "k", "absent"), c.after == nullptr ? "absent" : c.after)
            << c.sign;
    }
}

}  // namespace
}  // namespace tidora::frame
