#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <unordered_map>
#include <vector>

namespace fw {

// Texts of the program by string id. A table file has one string per line,
// "id<TAB>text", with \n, \r, \t and \\ standing for a line break, a carriage
// return, a tab and a backslash; '#' lines and empty lines are skipped.
// A language file may also give the main menu's texts, one per line as
// "menu.key<TAB>text": the key is an item's command id or a popup's name
// (letters and digits, as the main window names them).
class StringTable {
public:
    static constexpr int kMaxId = 65535;
    static constexpr int kMaxTextLength = 4096;
    static constexpr qint64 kMaxFileSize = 1 << 20;

    // Lines that are not "id<TAB>text" with an id of 0..65535, texts longer
    // than kMaxTextLength and repeated ids (the first one stays) are skipped
    // and described in errors.
    static StringTable parse(QStringView data, QStringList* errors = nullptr);
    // Reads a UTF-8 table file; false (with the reason) when it cannot be
    // read, is larger than kMaxFileSize or is not UTF-8.
    static bool load(const QString& path, StringTable& table, QString* error = nullptr);

    // The English table built into the program.
    static const StringTable& builtInEnglish();

    // Empty when the id is not in the table.
    QString text(int id) const;
    // The menu text under key; empty when the table has none.
    QString menuText(const QString& key) const;
    int menuSize() const { return int(m_menu.size()); }
    bool contains(int id) const { return m_texts.count(id) != 0; }
    int size() const { return int(m_texts.size()); }
    std::vector<int> ids() const;  // ascending

private:
    std::unordered_map<int, QString> m_texts;
    std::unordered_map<QString, QString> m_menu;
};

// The texts in force: the language file loaded last, and the built-in English
// table for every id that file lacks. Safe to call from any thread.
QString stringText(int id);
// The menu text under key in the language file in force; empty when that
// file has none (the program's own text stands).
QString menuText(const QString& key);
// Makes a language file the one in force. When it cannot be read, the texts
// in force stay as they were and the result is false.
bool loadLanguageFile(const QString& path, QString* error = nullptr);
// Back to the built-in English texts alone.
void useBuiltInStrings();

// The language file of a language beside the program: "ResourceEnglish.tsv"
// for 0, "ResourceTurkish.tsv" for 1.
QString languageFilePath(const QString& programDir, int language);

} // namespace fw
