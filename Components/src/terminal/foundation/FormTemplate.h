#pragma once
// Document templates filled with field values: a value's place is its field name between two "#".
// The transaction forms are HTML with a stock-market and a derivatives-market section; the order
// document that is signed before sending is plain text.

#include <map>
#include <string>
#include <vector>

// Every placeholder of the field in the text, searched from its start and then just behind each
// inserted value, so a value that holds the placeholder is not replaced again. Always true.
bool ReplaceTemplateField(std::string& text, const std::string& name, const std::string& value);

// The HTML characters of a value, escaped for a form's text.
std::string EscapeHtmlText(const std::string& value);

// The whole file into `text`; false when it cannot be opened or is read short.
bool ReadTemplateFile(const std::string& path, std::string& text);

// Texts as a page's script reads a list of them: each a string literal in double quotes, ", "
// between them, with every character that could end the literal or the script (quotes, backslash,
// "<", ">", "&", control characters) written as an escape.
std::string ScriptStringList(const std::vector<std::string>& items);

// The HTML template filled with the fields in name order, each value escaped, and with the script
// lists (ScriptStringList's text) as they are; with `derivatives` the stock-market section is hidden
// and the derivatives section shown. False when the file cannot be read whole; the text is then not
// to be used.
bool ShowMarketSectionsInHtml(const std::string& path, std::string& text,
                              const std::map<std::string, std::string>& fields, bool derivatives,
                              const std::map<std::string, std::string>& scriptLists = {});
