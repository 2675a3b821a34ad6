// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/damaged_file_aside.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <filesystem>

#include "fixtures/qstring_print.h"
#include "fixtures/temp_dir.h"

namespace tidora::stores {
namespace {

namespace fs = std::filesystem;

// The fixed moment every move is stamped with; stem() expects it written as "20240301-101112", so
// the aside name is the file name, ".damaged-", the date and the time of day.
const QDateTime kWhen(QDate(2024, 3, 1), QTime(10, 11, 12));

class DamagedFileAside : public ::testing::Test {
protected:
    std::string file() const { return dir / "hist.wch"; }
    // The expected aside name for kWhen; a side file keeps its suffix after the chosen name, so
    // the journal lands at stem() + "-journal", and a taken name gets "-2", "-3" before that
    // suffix.
    std::string stem() const { return file() + ".damaged-20240301-101112"; }

    testing::TempDir dir;
};

// Only the side files that exist move; "-shm" is absent here and must not appear under either
// name.
TEST_F(DamagedFileAside, TheFileAndItsSideFilesMoveTogether) {
    testing::writeFile(file(), "damaged");
    testing::writeFile(file() + "-journal", "its journal");
    testing::writeFile(file() + "-wal", "its log");

    const std::optional<QString> moved =
        MoveDamagedFileAside(QString::fromStdString(file()), kWhen);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, QString::fromStdString(stem()));
    EXPECT_EQ(testing::readFile(stem()), "damaged");
    EXPECT_EQ(testing::readFile(stem() + "-journal"), "its journal");
    EXPECT_EQ(testing::readFile(stem() + "-wal"), "its log");
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        EXPECT_FALSE(fs::exists(file() + suffix)) << suffix;
    }
    EXPECT_FALSE(fs::exists(stem() + "-shm"));
}

// Here the plain stem is taken by the file and "-2" by a journal alone, so "-2" counts as taken
// although stem()-2 itself is free, and the first free choice is "-3".
TEST_F(DamagedFileAside, NoEarlierFileAsideIsOverwritten) {
    // The name is taken as soon as one of the files would land on something.
    testing::writeFile(stem(), "damaged before");
    testing::writeFile(stem() + "-2-journal", "a journal moved before");
    testing::writeFile(file(), "damaged again");
    testing::writeFile(file() + "-journal", "its journal");

    const std::optional<QString> moved =
        MoveDamagedFileAside(QString::fromStdString(file()), kWhen);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, QString::fromStdString(stem() + "-3"));
    EXPECT_EQ(testing::readFile(stem() + "-3"), "damaged again");
    EXPECT_EQ(testing::readFile(stem() + "-3-journal"), "its journal");
    EXPECT_EQ(testing::readFile(stem()), "damaged before");
    EXPECT_EQ(testing::readFile(stem() + "-2-journal"), "a journal moved before");
    EXPECT_FALSE(fs::exists(stem() + "-2"));
}

// A missing file is no failure: the result holds a value, an empty name, and the folder stays
// empty.
TEST_F(DamagedFileAside, NothingThereIsNothingToMove) {
    const std::optional<QString> moved =
        MoveDamagedFileAside(QString::fromStdString(file()), kWhen);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->isEmpty());
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace tidora::stores
