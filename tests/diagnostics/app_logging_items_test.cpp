// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "diagnostics/app_logging_items.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <string>
#include <vector>

#include "diagnostics/app_log.h"
#include "diagnostics/date_time.h"

namespace tidora::diagnostics {
namespace {

// Tests TAppLoggingItems, an in-memory log keyed by category and action name. PDataEx, PData and
// PValue add an item for a new key or update the item with that key in place. Missing parts are
// filled from the current place or from "All" and "dA", and OnSetData gets the item as written.
// Joints are a separate ordered list of name and value whose changes call OnSetJoint with op 0 for
// an add, 1 for a replacement and 2 before a deletion. GetItemStr and ViewLines render items as
// text, and the last test covers the global instance made by InitAppLog and released by
// FreeAppLog.
std::string str(const QString& text) {
    return text.toStdString();
}

TEST(LogItems, FreshLog) {
    // The defaults: description "PC", place category "All", joints shown, and nothing to show yet.
    const TAppLoggingItems log;
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(log.LastIndex(), -1);
    EXPECT_EQ(str(log.DescInformation()), "PC");
    EXPECT_EQ(str(log.CurrCategory()), "All");
    EXPECT_TRUE(log.IsJointed());
    EXPECT_EQ(str(log.JointString()), "");
}

TEST(LogItems, SecondWriteOfAKeyUpdatesInPlace) {
    TAppLoggingItems log;
    const double before = nowAsDays();
    // PDataEx takes category, action, label, level and value and returns the item's index; the
    // label is stored trimmed.
    EXPECT_EQ(log.PDataEx("Logs", "Clean", "  first label ", 2, 1.5), 0);
    EXPECT_EQ(log.PDataEx("Disk", "Scan", "", 1, 7), 1);
    // Both items get State 1; the rewrite below clears it only on the item it touches.
    log.SetStates(1);
    // The label is blank once trimmed, so the old label stays; value and level are replaced, while
    // Num keeps the creation index 0.
    EXPECT_EQ(log.PDataEx("Logs", "Clean", "  ", 4, 2.5), 0);
    EXPECT_EQ(log.LastIndex(), 0);

    ASSERT_EQ(log.Count(), 2);
    const TAppLoggingItem& updated = log.Items()[0];
    EXPECT_EQ(str(updated.Category), "Logs");
    EXPECT_EQ(str(updated.ActionName), "Clean");
    EXPECT_EQ(str(updated.LabelDesc), "first label");  // an empty label keeps the old one
    EXPECT_EQ(updated.Value, 2.5);
    EXPECT_EQ(updated.Level, 4);
    EXPECT_EQ(updated.Num, 0);
    EXPECT_EQ(updated.State, 0);
    // logRegime 1 marks an item that has been updated; the untouched item keeps 0.
    EXPECT_EQ(updated.logRegime, 1);
    EXPECT_EQ(updated.Sign, 0);
    // The time is refreshed on update and is in days, as nowAsDays returns.
    EXPECT_GE(updated.dTime, before);

    const TAppLoggingItem& untouched = log.Items()[1];
    EXPECT_EQ(untouched.Num, 1);
    EXPECT_EQ(untouched.State, 1);
    EXPECT_EQ(untouched.logRegime, 0);

    // A non-blank label does replace the old one.
    log.PDataEx("Logs", "Clean", "new label", 4, 3);
    EXPECT_EQ(str(log.Items()[0].LabelDesc), "new label");
}

TEST(LogItems, KeysMatchExactly) {
    TAppLoggingItems log;
    log.PDataEx("Logs", "Clean", "", 0, 1);
    struct Case {
        const char* category;
        const char* action;
        int index;
    };
    // Lookup is case-sensitive and takes the action as given, so a trailing space or a changed
    // letter gives -1.
    const Case cases[] = {
        {"Logs", "Clean", 0},   {"logs", "Clean", -1}, {"Logs", "clean", -1},
        {"Logs", "Clean ", -1}, {"Logs", "", -1},      {"", "Clean", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(log.GetIndexOfParams(c.category, c.action), c.index)
            << c.category << "/" << c.action;
    }
    // Written keys follow the same rule: each near miss is an item of its own.
    EXPECT_EQ(log.PDataEx("Logs", "clean", "", 0, 1), 1);
    // The action with a trailing space is stored as a new key, so actions are not trimmed, unlike
    // the category.
    EXPECT_EQ(log.PDataEx("Logs", "Clean ", "", 0, 1), 2);
    EXPECT_EQ(log.PDataEx(" Logs ", "Clean", "", 0, 1), 0);  // the category is trimmed first
}

TEST(LogItems, MissingCategoryAndActionFallBack) {
    struct Case {
        const char* placeCategory;  // null: no place set
        const char* placeAction;
        const char* category;
        const char* action;
        const char* storedCategory;
        const char* storedAction;
    };
    // Each case gives the place (null for none), the category and action passed, and the key
    // expected to be stored.
    const Case cases[] = {
        {nullptr, nullptr, "", "", "All", "dA"},
        {nullptr, nullptr, "  ", "Go", "All", "Go"},
        {"Disk", " Scan ", "", "", "Disk", "Scan"},
        {"Disk", "Scan", " Net ", "", "Net", "Scan"},
        {"", "", "", "", "All", "dA"},
        {"Disk", "", "", "Run", "Disk", "Run"},
    };
    for (const Case& c : cases) {
        // A fresh log each time, so the single write is always index 0.
        TAppLoggingItems log;
        if (c.placeCategory) {
            log.SetPlace(c.placeCategory, c.placeAction);
        }
        const int index = log.PDataEx(c.category, c.action, "", 0, 1);
        ASSERT_EQ(index, 0);
        EXPECT_EQ(str(log.Items()[0].Category), c.storedCategory) << c.category;
        EXPECT_EQ(str(log.Items()[0].ActionName), c.storedAction) << c.action;
    }
}

TEST(LogItems, PDataWritesIntoTheCurrentPlace) {
    TAppLoggingItems log;
    log.SetPlace("Run", " Start ");
    EXPECT_EQ(str(log.CurrCategory()), "Run");
    // PData takes action, label, level and value, and always uses the place's category; an empty
    // action takes the place's, trimmed here to "Start".
    EXPECT_EQ(log.PData("", "lbl", 2, 5), 0);
    EXPECT_EQ(log.PData("Stop", "", 1, 6), 1);
    log.ClearPlace();
    // After ClearPlace the category falls back to "All", so "Stop" makes a new key instead of
    // updating Run/Stop.
    EXPECT_EQ(log.PData("Stop", "", 1, 7), 2);

    const std::vector<std::pair<std::string, std::string>> keys = {
        {"Run", "Start"}, {"Run", "Stop"}, {"All", "Stop"}};
    ASSERT_EQ(log.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(str(log.Items()[i].Category), keys[i].first);
        EXPECT_EQ(str(log.Items()[i].ActionName), keys[i].second);
        EXPECT_EQ(log.Items()[i].Sign, 0);
        EXPECT_EQ(log.Items()[i].Num, i);
    }
}

TEST(LogItems, PValueCreatesOrUpdatesOnlyTheValue) {
    TAppLoggingItems log;
    log.PDataEx("First", "x", "", 0, 0);
    log.SetPlace("Net", "Check");
    // With no action given, PValue creates Net/Check from the place with an empty label and level
    // 1.
    log.PValue(3);
    EXPECT_EQ(log.LastIndex(), 1);
    const TAppLoggingItem created = log.Items()[1];
    EXPECT_EQ(str(created.ActionName), "Check");
    EXPECT_EQ(str(created.LabelDesc), "");
    EXPECT_EQ(created.Level, 1);
    EXPECT_EQ(created.logRegime, 0);

    log.PData("Send", " sent ", 4, 1);
    // SetState takes index then state; the PValue below resets it to 0.
    log.SetState(2, 1);
    // On an existing key, PValue replaces only the value; label and level stay and logRegime turns
    // to 1.
    log.PValue(9, "Send");
    EXPECT_EQ(log.LastIndex(), 2);
    const TAppLoggingItem& updated = log.Items()[2];
    EXPECT_EQ(updated.Value, 9);
    EXPECT_EQ(str(updated.LabelDesc), "sent");
    EXPECT_EQ(updated.Level, 4);
    EXPECT_EQ(updated.State, 0);
    EXPECT_EQ(updated.logRegime, 1);
    EXPECT_EQ(log.Count(), 3);
}

TEST(LogItems, WritesNotifyWithTheItemAsWritten) {
    TAppLoggingItems log;
    std::vector<TAppLoggingItem> seen;
    std::vector<int> lastIndexInHandler;
    // The handler records the item and LastIndex, which is already set to the item's index when
    // the handler runs.
    log.OnSetData = [&](const TAppLoggingItem& item) {
        seen.push_back(item);
        lastIndexInHandler.push_back(log.LastIndex());
    };
    log.PDataEx("A", "a", "one", 1, 1);
    log.PData("b", "", 1, 2);
    // No place is set, so "b" resolves to All/b, the existing item 1; hence the third entry has
    // logRegime 1 and index 1.
    log.PValue(3, "b");
    log.AddUniqueItem("A", "z", "", 0, 0, 7);  // the raw insert notifies nobody

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(str(seen[0].Category) + "/" + str(seen[0].ActionName), "A/a");
    EXPECT_EQ(str(seen[1].Category) + "/" + str(seen[1].ActionName), "All/b");
    EXPECT_EQ(seen[2].Value, 3);
    EXPECT_EQ(seen[2].logRegime, 1);
    EXPECT_EQ(lastIndexInHandler, (std::vector<int>{0, 1, 1}));
    // AddUniqueItem's last argument is stored as Sign, which every other write leaves at 0.
    EXPECT_EQ(log.Items()[2].Sign, 7);

    // A null handler is allowed: writes still go ahead.
    log.OnSetData = nullptr;
    EXPECT_EQ(log.PData("c", "", 1, 1), 3);
}

TEST(LogItems, States) {
    TAppLoggingItems log;
    log.PDataEx("A", "a", "", 0, 0);
    log.PDataEx("A", "b", "", 0, 0);
    log.SetState(1, 1);
    // Indexes 2 and -1 are out of range and are ignored.
    log.SetState(2, 1);
    log.SetState(-1, 1);
    EXPECT_EQ(log.Items()[0].State, 0);
    EXPECT_EQ(log.Items()[1].State, 1);
    // ClearStates sets the same state on every item.
    log.ClearStates(5);
    EXPECT_EQ(log.Items()[0].State, 5);
    EXPECT_EQ(log.Items()[1].State, 5);
}

// Holds what OnSetJoint passed, as plain strings, so expected event lists compare with ==.
struct JointEvent {
    int op;
    std::string name;
    std::string value;
    bool operator==(const JointEvent&) const = default;
};

TEST(LogJoints, ChangesNotifyWithTheirSign) {
    TAppLoggingItems log;
    std::vector<JointEvent> events;
    std::vector<std::string> valueDuringDelete;
    log.OnSetJoint = [&](int op, const TJointRecord& joint) {
        events.push_back({op, str(joint.Name), str(joint.Value)});
        if (op == 2) {
            valueDuringDelete.push_back(str(log.GetJoint(joint.Name)));
        }
    };
    log.SetJoint("rg", "1");
    log.SetJoint("Auto", "0");
    log.SetJoint("rg", "2");
    // An empty name is ignored without an event, and deleting a name that is absent sends none
    // either.
    log.SetJoint("", "ignored");
    log.DeleteJoint("absent");
    log.DeleteJoint("rg");

    const std::vector<JointEvent> expected = {
        {0, "rg", "1"}, {0, "Auto", "0"}, {1, "rg", "2"}, {2, "rg", "2"}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(valueDuringDelete, std::vector<std::string>{"2"});  // told before it goes
    EXPECT_EQ(str(log.GetJoint("rg")), "");
    EXPECT_EQ(str(log.GetJoint("Auto")), "0");
    ASSERT_EQ(log.Joints().size(), 1u);
}

TEST(LogJoints, ReplacingKeepsThePlace) {
    TAppLoggingItems log;
    log.SetJoint("rg", "1");
    log.SetJoint("Auto", "0");
    // The replaced joint keeps its first position, so rg still comes before Auto.
    log.SetJoint("rg", "10");
    EXPECT_EQ(str(log.JointString()), "<rg:10,Auto:0>");
}

TEST(LogJoints, DeleteSurvivesAHandlerThatChangesTheJoints) {
    struct Case {
        const char* deleted;
        const char* deletedByHandler;
        const char* left;
    };
    // Each case gives the joint deleted, the joint the handler deletes while that deletion is
    // under way, and the names left.
    const Case cases[] = {
        {"b", "a", "c"},  // the handler moves "b" down by one
        {"b", "b", "a,c"},
        {"c", "c", "a,b"},
    };
    for (const Case& c : cases) {
        TAppLoggingItems log;
        log.SetJoint("a", "1");
        log.SetJoint("b", "2");
        log.SetJoint("c", "3");
        log.OnSetJoint = [&](int op, const TJointRecord&) {
            if (op == 2) {
                // The handler clears itself first so its own DeleteJoint does not call it again.
                log.OnSetJoint = nullptr;
                log.DeleteJoint(c.deletedByHandler);
            }
        };
        log.DeleteJoint(c.deleted);
        QStringList left;
        for (const TJointRecord& joint : log.Joints()) {
            left.append(joint.Name);
        }
        EXPECT_EQ(str(left.join(',')), c.left) << c.deleted << " " << c.deletedByHandler;
    }
}

TEST(LogJoints, JointString) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> joints;
        bool jointed;
        const char* text;
    };
    // JointString writes "<name:value,...>" over joints with a value; if none has one, or joints
    // are not shown, it is empty.
    const Case cases[] = {
        {{}, true, ""},
        {{{"rg", ""}, {"Auto", ""}}, true, ""},
        {{{"rg", "1"}, {"Auto", "0"}}, true, "<rg:1,Auto:0>"},
        {{{"rg", "1"}, {"x", ""}, {"Auto", "0"}}, true, "<rg:1,Auto:0>"},
        {{{"rg", "1"}}, false, ""},
    };
    for (const Case& c : cases) {
        TAppLoggingItems log;
        for (const auto& [name, value] : c.joints) {
            log.SetJoint(name, value);
        }
        log.SetIsJointed(c.jointed);
        EXPECT_EQ(str(log.JointString()), c.text);
    }
}

// Pins the default locale to C for each test and restores the system one afterwards, so number
// formats do not depend on the machine.
class LogText : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Formats a time in days the way ViewLines writes its T* field.
    static std::string dateAndTime(double days) {
        const QDateTime dateTime = dateTimeFromDays(days);
        return str(dateTime.date().toString("dd.MM.yyyy") + " " +
                   dateTime.time().toString("HH:mm:ss"));
    }
};

TEST_F(LogText, GetItemStr) {
    TAppLoggingItems log;
    log.PDataEx("Logs", "LA", "start", 2, 1);
    log.PDataEx("Disk", "Scan", "", 0, 1234.5678);
    struct Case {
        int index;
        int regime;
        const char* text;
    };
    // Regime 0 gives the value with three decimals (1234.5678 comes out as "1234.600"), 1 drops
    // the value, and 5 gives label and level, or "L" plus the level when the label is empty;
    // regimes 2 and -1 and indexes out of range give "".
    const Case cases[] = {
        {0, 0, "Logs,LA,start,2,1.000"},
        {1, 0, "Disk,Scan,,0,1234.600"},
        {0, 1, "Logs,LA,start,2"},
        {1, 1, "Disk,Scan,,0"},
        {0, 5, "start,2"},
        {1, 5, "L0"},
        {0, 2, ""},
        {0, -1, ""},
        {2, 0, ""},
        {-1, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(log.GetItemStr(c.index, c.regime)), c.text) << c.index << " rg " << c.regime;
    }
    // The program's Russian default leaves what the log sends in C.
    QLocale::setDefault(QLocale(QLocale::Russian));
    EXPECT_EQ(str(log.GetItemStr(1, 0)), "Disk,Scan,,0,1234.600");
}

TEST_F(LogText, ViewLinesOfAnEmptyLog) {
    const TAppLoggingItems log;
    QStringList lines{"stale"};
    // The list is cleared first, leaving just the two section headers.
    log.ViewLines(lines, 0);
    EXPECT_EQ(lines, (QStringList{"*LOGS*", "*JOINS*"}));
}

TEST_F(LogText, ViewLinesGroupsByCategoryInOrderOfFirstAppearance) {
    TAppLoggingItems log;
    log.PDataEx("Logs", "LA", "start", 2, 1);
    log.PDataEx("Disk", "Scan", "", 0, 2.5);
    log.SetPlace("Logs", "Clean");
    // PValue creates Logs/Clean as item 2 with level 1; the write after it updates item 0, so that
    // item shows R*=1.
    log.PValue(-3);
    log.PDataEx("Logs", "LA", "", 2, 1);
    log.SetJoint("rg", "1");
    log.SetJoint("Auto", "0");

    QStringList lines;
    log.ViewLines(lines, 7);
    const auto& items = log.Items();
    const auto& joints = log.Joints();
    // Categories come in order of first appearance and items inside one in index order; N* is Num,
    // and V* uses a comma for the decimal point, as in "2,5".
    const QStringList expected = {
        "*LOGS*",
        "*CATEGORY=Logs",
        QString::fromStdString("  T*=" + dateAndTime(items[0].dTime)) +
            "|C*=Logs|A*=LA|D*=start|V*=1|N*=0|S*=0|L*=2|R*=1|G*=0",
        QString::fromStdString("  T*=" + dateAndTime(items[2].dTime)) +
            "|C*=Logs|A*=Clean|D*=|V*=-3|N*=2|S*=0|L*=1|R*=0|G*=0",
        "*CATEGORY=Disk",
        QString::fromStdString("  T*=" + dateAndTime(items[1].dTime)) +
            "|C*=Disk|A*=Scan|D*=|V*=2,5|N*=1|S*=0|L*=0|R*=0|G*=0",
        "*JOINS*",
        "rg=1 |>" + dateTimeFromDays(joints[0].dTime).time().toString("HH:mm:ss"),
        "Auto=0 |>" + dateTimeFromDays(joints[1].dTime).time().toString("HH:mm:ss"),
    };
    EXPECT_EQ(lines, expected);

    // Read by a person: the Russian way whatever the default locale is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The second argument 0 gives the same lines as 7 here, and so does an English default locale.
    log.ViewLines(lines, 0);
    EXPECT_EQ(lines, expected);
}

TEST(LogInstance, CreatedOnceAndFreed) {
    // Requires that no earlier test left an instance behind.
    ASSERT_EQ(AppLog(), nullptr);
    TAppLoggingItems& log = InitAppLog("DefD");
    EXPECT_EQ(AppLog(), &log);
    EXPECT_EQ(str(log.DescInformation()), "DefD");
    log.PData("x", "", 0, 1);

    // A second InitAppLog returns the same object, keeps its items and takes the new description.
    TAppLoggingItems& again = InitAppLog("1.0,Linux");
    EXPECT_EQ(&again, &log);
    EXPECT_EQ(again.Count(), 1);
    EXPECT_EQ(str(again.DescInformation()), "1.0,Linux");

    FreeAppLog();
    EXPECT_EQ(AppLog(), nullptr);
    // After FreeAppLog a new instance starts empty; it is freed again so no instance is left for
    // other tests.
    EXPECT_EQ(InitAppLog("DefD").Count(), 0);
    FreeAppLog();
}

}  // namespace
}  // namespace tidora::diagnostics
