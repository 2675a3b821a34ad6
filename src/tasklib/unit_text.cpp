#include "tasklib/unit_text.h"

namespace tidora::tasklib {

namespace {

QString quoted(const QString& word, bool commandLine) {
    QString text = word;
    text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'%', QStringLiteral("%%"));
    if (commandLine) {
        text.replace(u'$', QStringLiteral("$$"));
    }
    return u'"' + text + u'"';
}

}  // namespace

QString quotedProgram(const QString& program) {
    return quoted(program, false);
}

QString quotedArgument(const QString& word) {
    return quoted(word, true);
}

QString quotedEnvironmentEntry(const QString& entry) {
    return quoted(entry, false);
}

QString plainUnitValue(const QString& text) {
    return QString(text).replace(u'%', QStringLiteral("%%"));
}

QStringList unitWords(const QString& value, bool commandLine) {
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        if (quote.isNull() && c.isSpace()) {
            if (inWord) {
                words.append(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == u'"' || c == u'\'') {
            if (quote.isNull()) {
                quote = c;
                continue;
            }
            if (quote == c) {
                quote = QChar();
                continue;
            }
        }
        if (c == u'\\' && !next.isNull()) {
            word += next;
            ++i;
        } else if ((c == u'%' && next == u'%') ||
                   (commandLine && !words.isEmpty() && c == u'$' && next == u'$')) {
            word += c;
            ++i;
        } else {
            word += c;
        }
    }
    if (inWord) {
        words.append(word);
    }
    return words;
}

QStringList unitValues(const QString& text, const QString& key) {
    QStringList values;
    const QString start = key + u'=';
    for (const QString& line : text.split(u'\n')) {
        const QString t = line.trimmed();
        if (t.startsWith(start)) {
            values.append(t.mid(start.size()).trimmed());
        }
    }
    return values;
}

}  // namespace tidora::tasklib
