// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include "frame/coded_string.h"
#include "frame/delimited_text.h"
#include "frame/settings_file.h"
#include "platform/host_files.h"

namespace tidora::frame {
namespace {

// Save makes one attempt and RetrySave up to this many more, each after kRetryInterval, so a write
// that stays blocked for about one second in all (10 × 100 ms) can still succeed.
constexpr int kRetryRounds = 10;
constexpr std::chrono::milliseconds kRetryInterval{100};
// SetParams returns this when the file cannot be read, or when a link in its place cannot be moved
// aside.
constexpr int kUnloadable = -10;
// ReadText's stand-in for an absent key.
const QString kAbsentMarker = QStringLiteral("*+*-*");
// WriteData puts this before the item count. ReadData does not check for this prefix: it takes
// whatever follows the first "=" of the first item.
const QString kDataCountPrefix = QStringLiteral("COUNT=");

// numberedValues uses this so that a key suffix wholeInteger would accept is still skipped when it
// is not bare digits, such as "Item+3", "Item $A" or "Item 3".
bool isDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// The default wait blocks the calling thread. SetRetryWait replaces it, so RetrySave need not
// sleep.
TwiniSettings::TwiniSettings()
    : retryWait_([](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); }) {}

TwiniSettings::~TwiniSettings() = default;

// A refused code page leaves the previous one in place. Only later reads and writes use the new
// one: SetParams reads with codePage_, and writeFile writes with it.
bool TwiniSettings::SetCodePage(int codePage) {
    if (!isSupportedCodePage(codePage)) {
        return false;
    }
    codePage_ = codePage;
    return true;
}

// Sets the changed flag, so the first Save rewrites the file even when nothing was written. The
// trimmed keyWord is only stored; the coding of values uses keyOffset.
int TwiniSettings::SetParams(QAnyStringView fileName, QAnyStringView keyWord, int keyOffset) {
    FKeyWordOffset = keyOffset;
    FKeyWord = keyWord.toString().trimmed();
    inner_ModFlag = true;

    QString path = fileName.toString();
    // When the directory part does not exist but a file of the bare name does in the current
    // directory, that file is used by its absolute path: "/gone/app.ini" with ./app.ini present
    // becomes "<cwd>/app.ini". The test slash > 0 leaves a path directly under the root unchanged.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash > 0 && !QFileInfo(path.left(slash)).isDir()) {
        const QString bareName = path.mid(slash + 1);
        if (QFileInfo(bareName).isFile()) {
            path = QDir::current().absoluteFilePath(bareName);
        }
    }
    fileName_ = path;
    // The filesystem and platform calls take the path in the host's file name encoding.
    const std::string local = QFile::encodeName(path).toStdString();
    // A link in place of the file would have it read and written wherever the link leads: it is
    // moved aside, as every link where the program keeps a file of its own.
    if (std::error_code error;
        std::filesystem::is_symlink(std::filesystem::symlink_status(local, error))) {
        std::string reason;
        // When the link cannot be moved aside, nothing is read through it. The store is left empty
        // and unloaded, so writeFile refuses, and the reason is discarded.
        if (!platform::moveAside(local, platform::asideStamp(), {}, &reason)) {
            FiniFile = IniDocument();
            byteOrderMark_ = std::nullopt;
            loaded_ = false;
            return kUnloadable;
        }
    }
    if (!QFileInfo::exists(path)) {
        // Not being able to create it is no error here: the first save reports it.
        platform::createOwnedFile(local);
    }

    // readSettingsFile gives nullopt when the file cannot be read. The byte order mark it finds is
    // kept and handed back to writeSettingsFile on every save.
    const std::optional<SettingsFileText> content = readSettingsFile(path, codePage_);
    loaded_ = content.has_value();
    FiniFile = loaded_ ? IniDocument::parse(content->text) : IniDocument();
    byteOrderMark_ = loaded_ ? content->byteOrderMark : std::nullopt;
    return loaded_ ? 0 : kUnloadable;
}

// A file that could not be loaded is kept as it is rather than replaced by what is in memory.
bool TwiniSettings::writeFile() const {
    return loaded_ && writeSettingsFile(fileName_, {FiniFile.text(), byteOrderMark_}, codePage_);
}

// Gives false at once for an unloaded file, without waiting. Each round waits before it writes, so
// the first retry comes 100 ms after the failed attempt, and a complete failure blocks the caller
// for ten waits.
bool TwiniSettings::RetrySave() {
    if (!loaded_) {
        return false;
    }
    for (int round = 0; round < kRetryRounds; ++round) {
        retryWait_(kRetryInterval);
        if (writeFile()) {
            return true;
        }
    }
    return false;
}

// When nothing changed since the last successful save, returns true without touching the file. The
// flag is cleared only on success, so the next Save tries again after a failed one.
bool TwiniSettings::Save() {
    if (!inner_ModFlag) {
        return true;
    }
    const bool saved = writeFile() || RetrySave();
    if (saved) {
        inner_ModFlag = false;
    }
    return saved;
}

// Save's retries run before the warning is shown, so the warning comes only after every attempt
// has failed.
bool TwiniSettings::SaveWithMsg(QAnyStringView message, QAnyStringView caption) {
    const bool saved = Save();
    if (!saved && warningSink_) {
        warningSink_(message.toString(),
                     caption.isEmpty() ? QStringLiteral("Warning") : caption.toString());
    }
    return saved;
}

// Always reports success and marks the store changed, so the next Save of a loaded file rewrites
// it from the cleared document.
bool TwiniSettings::Clear() {
    FiniFile.clear();
    inner_ModFlag = true;
    return true;
}

// Surrounding blanks are trimmed, so " Main " and "Main" are the same section. A blank name falls
// back to defSectionName before the current key is put in front. With CurrentKey "Job" and section
// " ", the section used is "Job_Settings".
QString TwiniSettings::sectionName(QAnyStringView section) const {
    const QString trimmed = section.toString().trimmed();
    const QString name = trimmed.isEmpty() ? defSectionName : trimmed;
    return FKey.isEmpty() ? name : FKey + u'_' + name;
}

QString TwiniSettings::ReadString(QAnyStringView section, QAnyStringView key,
                                  QAnyStringView def) const {
    // Only an absent key gives def; an empty stored value is returned as it is.
    const QString* value = FiniFile.value(sectionName(section), key.toString());
    return value != nullptr ? *value : def.toString();
}

bool TwiniSettings::WriteString(QAnyStringView section, QAnyStringView key, QAnyStringView value) {
    // The changed flag is set only when the document accepts the value, so a refused write does
    // not by itself make Save rewrite the file.
    if (!FiniFile.setValue(sectionName(section), key.toString(), value.toString())) {
        return false;
    }
    inner_ModFlag = true;
    return true;
}

// Shared by the typed reads, so that an empty value counts as absent there and gives the caller's
// default.
std::optional<QString> TwiniSettings::nonEmptyValue(QAnyStringView section,
                                                    QAnyStringView key) const {
    const QString* value = FiniFile.value(sectionName(section), key.toString());
    if (value == nullptr || value->isEmpty()) {
        return std::nullopt;
    }
    return *value;
}

int TwiniSettings::ReadInteger(QAnyStringView section, QAnyStringView key, int def) const {
    const auto text = nonEmptyValue(section, key);
    // A value with no leading digits reads as 0, while one that does not fit in 32 bits gives def.
    // For example, "abc" reads as 0, "99999999999" gives def, and "$1F" reads as 31.
    return text ? leadingInteger(*text).value_or(def) : def;
}

bool TwiniSettings::WriteInteger(QAnyStringView section, QAnyStringView key, int value) {
    return WriteString(section, key, QString::number(value));
}

// Any non-zero integer is true: "2" and "-1" read as true, "abc" reads as false (it parses as 0),
// and an absent or empty value gives def.
bool TwiniSettings::ReadBool(QAnyStringView section, QAnyStringView key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TwiniSettings::WriteBool(QAnyStringView section, QAnyStringView key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Parsed with the same locale_ that WriteFloat formats with, so the decimal separator written is
// the one expected here.
double TwiniSettings::ReadFloat(QAnyStringView section, QAnyStringView key, double def) const {
    const auto text = nonEmptyValue(section, key);
    return text ? parseFloat(*text, locale_).value_or(def) : def;
}

bool TwiniSettings::WriteFloat(QAnyStringView section, QAnyStringView key, double value) {
    return WriteString(section, key, formatFloat(value, locale_));
}

// A value holding only a date reads back as that date at midnight.
QDateTime TwiniSettings::ReadDatetime(QAnyStringView section, QAnyStringView key,
                                      const QDateTime& def) const {
    const auto text = nonEmptyValue(section, key);
    return text ? parseDateTime(*text, locale_).value_or(def) : def;
}

bool TwiniSettings::WriteDatetime(QAnyStringView section, QAnyStringView key,
                                  const QDateTime& value) {
    return WriteString(section, key, formatDateTime(value, locale_));
}

// parseRect keeps the default's coordinate for each item that is not a whole number, and the whole
// default when there are not exactly four items.
SettingsRect TwiniSettings::ReadRect(QAnyStringView section, QAnyStringView key,
                                     const SettingsRect& def) const {
    const auto text = nonEmptyValue(section, key);
    return text ? parseRect(*text, def) : def;
}

bool TwiniSettings::WriteRect(QAnyStringView section, QAnyStringView key,
                              const SettingsRect& value) {
    return WriteString(section, key, formatRect(value));
}

bool TwiniSettings::DeleteSection(QAnyStringView section) {
    FiniFile.removeSection(sectionName(section));
    inner_ModFlag = true;
    return true;
}

// The names are compared as given, before trimming and the CurrentKey prefix. The changed flag is
// set before the outcome is known, so a failed rename still makes the next Save rewrite the file.
bool TwiniSettings::RenameSection(QAnyStringView oldSectName, QAnyStringView newSectname) {
    if (oldSectName == newSectname) {
        return true;
    }
    inner_ModFlag = true;
    return FiniFile.renameSection(sectionName(oldSectName), sectionName(newSectname));
}

bool TwiniSettings::IsCodeString(QAnyStringView codeStr) const {
    return isCodedString(codeStr.toString());
}

// The value is coded with FKeyWordOffset; reading it back with ReadCString needs the same offset.
bool TwiniSettings::WriteCString(QAnyStringView section, QAnyStringView key, QAnyStringView value) {
    return WriteString(section, key, encodeCodedString(value.toString(), FKeyWordOffset));
}

QString TwiniSettings::ReadCString(QAnyStringView section, QAnyStringView key,
                                   QAnyStringView def) const {
    const QString fallback = def.toString();
    const QString stored = ReadString(section, key, fallback);
    // A stored value whose text equals the default is returned without decoding. With def "0" and
    // "0" stored, the result is "0".
    if (stored.isEmpty() || stored == fallback) {
        return fallback;
    }
    return decodeCodedString(stored, FKeyWordOffset);
}

bool TwiniSettings::WriteText(QAnyStringView section, QAnyStringView key, QAnyStringView text) {
    QString oneLine = text.toString();
    // Quotes are escaped before the outer pair is added, so the outer quotes are the only literal
    // ones in the stored value. CR LF is replaced before lone CR and LF, so each CR LF becomes one
    // "<br>", not two.
    oneLine.replace(u'"', QStringLiteral("&#34;"));
    // Every line break, not only CR LF, or the rest of the text would become lines of the file.
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    oneLine.replace(u'\r', QStringLiteral("<br>"));
    oneLine.replace(u'\n', QStringLiteral("<br>"));
    return WriteString(section, key, u'"' + oneLine + u'"');
}

QString TwiniSettings::ReadText(QAnyStringView section, QAnyStringView key,
                                QAnyStringView def) const {
    // The marker tells an absent key from an empty value: an empty stored value gives "", not def.
    QString text = ReadString(section, key, kAbsentMarker);
    if (text == kAbsentMarker) {
        return def.toString();
    }
    // Quotes are removed only as a matching pair, and a lone '"' stays. Every "<br>" comes back as
    // CR LF, so a text written with lone LF breaks reads back with CR LF.
    if (text.size() > 1 && text.startsWith(u'"') && text.endsWith(u'"')) {
        text = text.mid(1, text.size() - 2);
    }
    text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
    text.replace(QStringLiteral("&#34;"), QStringLiteral("\""));
    return text;
}

// With rwSign "*" the write always happens. Otherwise it happens only when the stored value (empty
// when absent) equals rwSign, so rwSign "" writes only where the key is absent or empty. Save's
// result is not passed on.
QString TwiniSettings::DefineField(QAnyStringView sect, QAnyStringView ident, QAnyStringView value,
                                   bool forceFlag, QAnyStringView rwSign) {
    const QString stored = ReadString(sect, ident, QString());
    const QString sign = rwSign.toString();
    if (sign == u"*" || stored == sign) {
        WriteString(sect, ident, value);
        if (forceFlag) {
            Save();
        }
    }
    return stored;
}

bool TwiniSettings::WriteData(QAnyStringView section, QAnyStringView key,
                              const QStringList& values) {
    // Empty items are dropped, but the count is that of all values. {"a", "", "b"} is written as
    // "COUNT=3|a|b" and then coded.
    QStringList present = values;
    present.removeAll(QString());
    if (present.isEmpty()) {
        return false;
    }
    const QString data = kDataCountPrefix + QString::number(values.size()) + kListDelimiter +
                         present.join(kListDelimiter);
    return WriteCString(section, key, data);
}

int TwiniSettings::ReadData(QAnyStringView section, QAnyStringView key,
                            std::span<QString> items) const {
    // Gives 0 unless the first part holds "=" followed by a positive whole number. That number is
    // only checked: the result is the count of non-empty parts after it, which may exceed
    // items.size(), and only the first items.size() of them are stored. "COUNT=3|a|b" gives 2.
    const QString data = ReadCString(section, key, QString());
    const QStringList parts = splitDelimited(data, ListSplit::AtDelimiterAndBlanks);
    if (parts.isEmpty()) {
        return 0;
    }
    const qsizetype equals = parts.front().indexOf(u'=');
    const std::optional<int> count =
        equals < 0 ? std::nullopt : wholeInteger(QStringView(parts.front()).sliced(equals + 1));
    if (!count || *count <= 0) {
        return 0;
    }
    size_t found = 0;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].isEmpty()) {
            continue;
        }
        if (found < items.size()) {
            items[found] = parts[i];
        }
        ++found;
    }
    return static_cast<int>(found);
}

bool TwiniSettings::WriteDataFromList(QAnyStringView section, QAnyStringView key,
                                      const QStringList& list) {
    return !list.isEmpty() && WriteData(section, key, list);
}

// The first part is dropped without checking that it is a count. FCurrStringList is updated even
// when list is null.
bool TwiniSettings::ReadDataToList(QAnyStringView section, QAnyStringView key, QStringList* list) {
    FCurrStringList =
        splitDelimited(ReadCString(section, key, QString()), ListSplit::AtDelimiterAndBlanks);
    if (!FCurrStringList.isEmpty()) {
        FCurrStringList.removeFirst();
    }
    if (list != nullptr) {
        *list = FCurrStringList;
    }
    return !FCurrStringList.isEmpty();
}

// The result depends on the text, not on the items: an absent key gives empty text and false.
// Splitting only at the delimiter keeps blanks inside the items.
bool TwiniSettings::takeList(const QString& text, QStringList& list) {
    FCurrStringList = splitDelimited(text, ListSplit::AtDelimiter);
    list = FCurrStringList;
    return !text.isEmpty();
}

bool TwiniSettings::WriteList(QAnyStringView section, QAnyStringView key, const QStringList& list) {
    return WriteString(section, key, joinDelimited(list));
}

bool TwiniSettings::ReadList(QAnyStringView section, QAnyStringView key, QStringList& list) {
    return takeList(ReadString(section, key, QString()), list);
}

bool TwiniSettings::WriteCList(QAnyStringView section, QAnyStringView key,
                               const QStringList& list) {
    return WriteCString(section, key, joinDelimited(list));
}

bool TwiniSettings::ReadCList(QAnyStringView section, QAnyStringView key, QStringList& list) {
    return takeList(ReadCString(section, key, QString()), list);
}

// The key name must start with the prefix under IniDocument::sameName. Nothing after the prefix
// means number 0. With prefix "Item", "Item" gives 0, "ITEM12" gives 12, and both "Item1a" and
// "Item99999999999" are skipped. The result refers to values inside FiniFile and holds only until
// the document changes.
std::vector<TwiniSettings::NumberedValue> TwiniSettings::numberedValues(
    QAnyStringView sect, QAnyStringView prefix) const {
    std::vector<NumberedValue> found;
    const QString prefixText = prefix.toString();
    const IniDocument::Section* section = FiniFile.section(sectionName(sect));
    if (section == nullptr) {
        return found;
    }
    for (const IniDocument::Key& key : section->keys) {
        if (key.name.size() < prefixText.size() ||
            !IniDocument::sameName(QStringView(key.name).first(prefixText.size()), prefixText)) {
            continue;
        }
        const QStringView rest = QStringView(key.name).sliced(prefixText.size());
        const std::optional<int> number = rest.isEmpty()   ? std::optional<int>(0)
                                          : isDigits(rest) ? wholeInteger(rest)
                                                           : std::nullopt;
        if (number) {
            found.push_back({*number, key.value});
        }
    }
    return found;
}

int TwiniSettings::GetIndexFromValue(QAnyStringView sect, QAnyStringView identPrefix,
                                     QAnyStringView value, bool codeEnabled) const {
    // With codeEnabled the coded form is compared. Both sides are trimmed, and the scan is in file
    // order, so the first key that matches wins.
    const QString wanted =
        (codeEnabled ? encodeCodedString(value.toString(), FKeyWordOffset) : value.toString())
            .trimmed();
    for (const NumberedValue& numbered : numberedValues(sect, identPrefix)) {
        if (numbered.value.trimmed() == wanted) {
            return numbered.number;
        }
    }
    return -1;
}

int TwiniSettings::DefineIndexValue(QAnyStringView sect, QAnyStringView identPrefix,
                                    QAnyStringView value, bool codeEnabled, bool forceSave) {
    if (value.isEmpty()) {
        return -1;
    }
    const QString stored =
        codeEnabled ? encodeCodedString(value.toString(), FKeyWordOffset) : value.toString();
    // Starting at -1 makes the first number 0. Gaps are not filled: with Item0 and Item5 present,
    // the new key is Item6. The new key is named with identPrefix as given, not in the case of the
    // existing keys.
    int largest = -1;
    for (const NumberedValue& numbered : numberedValues(sect, identPrefix)) {
        if (numbered.value.trimmed() == stored.trimmed()) {
            return numbered.number;
        }
        largest = std::max(largest, numbered.number);
    }
    if (largest == std::numeric_limits<int>::max()) {
        return -1;
    }
    const int number = largest + 1;
    if (!WriteString(sect, identPrefix.toString() + QString::number(number), stored)) {
        return -1;
    }
    if (forceSave) {
        Save();
    }
    return number;
}

int TwiniSettings::GetIndValuesList(QAnyStringView sect, QAnyStringView identPrefix, bool codedFlag,
                                    QStringList& numValList) const {
    // Each value is decoded when codedFlag is set, then trimmed: Item2 holding " x" gives "2=x".
    // The lines follow file order and are not sorted by number.
    numValList.clear();
    for (const NumberedValue& numbered : numberedValues(sect, identPrefix)) {
        const QString value =
            codedFlag ? decodeCodedString(numbered.value, FKeyWordOffset) : numbered.value;
        numValList << QString::number(numbered.number) + u'=' + value.trimmed();
    }
    return static_cast<int>(numValList.size());
}

}  // namespace tidora::frame
