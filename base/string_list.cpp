/*
 * Keeps an ordered vector of texts and builds on it case-insensitive lookup, name=value entries
 * split at the first '=', and conversion to and from CR LF text. Loading a file goes through
 * SetText and saving goes through Text, so both use the same line format.
 */
#include "base/string_list.h"

#include <algorithm>

#include "base/file_util.h"
#include "base/stream.h"
#include "base/text.h"

int TStringList::Add(const std::string& s) {
    items_.push_back(s);
    return Count() - 1;
}

void TStringList::Insert(int index, const std::string& s) {
    items_.insert(items_.begin() + std::clamp(index, 0, Count()), s);
}

void TStringList::Delete(int index) {
    // Any out-of-range index, -1 included, does nothing; SetValue relies on this when asked to
    // remove a name that is absent.
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

int TStringList::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[static_cast<size_t>(i)], s)) return i;
    return -1;
}

int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& item = items_[static_cast<size_t>(i)];
        // Only the part before the first '=' is the name, so "a=b=c" has name "a"; an item with no
        // '=' never matches.
        size_t eq = item.find('=');
        if (eq != std::string::npos && SameText(item.substr(0, eq), name)) return i;
    }
    return -1;
}

std::string TStringList::Value(const std::string& name) const {
    int i = IndexOfName(name);
    if (i < 0) return std::string();
    const std::string& item = items_[static_cast<size_t>(i)];
    return item.substr(item.find('=') + 1);
}

void TStringList::SetValue(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        Delete(i);
    } else if (i >= 0) {
        // The entry is rebuilt from the name as the caller spelt it, so the stored case is
        // replaced.
        items_[static_cast<size_t>(i)] = name + "=" + value;
    } else {
        Add(name + "=" + value);
    }
}

void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
}

std::string TStringList::Text() const {
    std::string t;
    for (const auto& s : items_) {
        t += s;
        t += "\r\n";
    }
    return t;
}

void TStringList::SetText(const std::string& text) {
    items_.clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            items_.push_back(text.substr(i));
            break;
        }
        items_.push_back(text.substr(i, end - i));
        // A CR directly followed by LF counts as one break, and a lone CR or LF is one too.
        // "a\n\n" gives "a" and "", but a final break adds no empty line because the loop stops at
        // the end of the text.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        i = end + 1;
    }
}

void TStringList::LoadFromFile(const std::string& path) {
    std::string real = FindFileNoCase(path);
    // An empty result from FindFileNoCase falls back to the path as given, so the read error names
    // that path.
    std::vector<uint8_t> bytes = ReadWholeFile(real.empty() ? path : real);
    SetText(std::string(bytes.begin(), bytes.end()));
}

void TStringList::SaveToFile(const std::string& path) const {
    std::string t = Text();
    WriteFileAtomic(path, t.data(), t.size());
}
