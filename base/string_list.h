#pragma once
// An ordered list of texts with the text-file and name=value helpers the
// programs use for small lists.
#include <string>
#include <vector>

class TStringList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& operator[](int i) const { return items_.at(static_cast<size_t>(i)); }
    std::string& operator[](int i) { return items_.at(static_cast<size_t>(i)); }
    const std::vector<std::string>& Items() const { return items_; }

    int Add(const std::string& s);
    void Insert(int index, const std::string& s);
    void Delete(int index);
    void Clear() { items_.clear(); }
    // Index of the first text equal to s without regard to case, or -1.
    int IndexOf(const std::string& s) const;
    // Index of the first "name=..." entry, or -1.
    int IndexOfName(const std::string& name) const;
    // The value after "name=", "" when absent; setting "" removes the entry.
    std::string Value(const std::string& name) const;
    void SetValue(const std::string& name, const std::string& value);
    void Sort();

    // Lines joined with CR LF (each line ends with one).
    std::string Text() const;
    // Splits at CR LF, LF or CR.
    void SetText(const std::string& text);
    // Throws EFOpenError when the file cannot be read.
    void LoadFromFile(const std::string& path);
    // Replaces the file whole; throws EWriteError on failure.
    void SaveToFile(const std::string& path) const;

private:
    std::vector<std::string> items_;
};
