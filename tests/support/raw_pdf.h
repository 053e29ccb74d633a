// PDFs written object by object, for fixtures whose exact objects matter (duplicates,
// shared resources) and for the large generated inputs of the benchmarks.
#pragma once

#include <QString>
#include <string>
#include <vector>

// Object bodies numbered from 1; object 1 is the catalog. Writes a classic xref table.
class RawPdf {
public:
    // Adds an object; gives its number.
    int add(const std::string& body);
    // Adds a stream object; /Length is filled in.
    int add_stream(const std::string& dict_entries, const std::string& bytes);
    // Replaces the body of an object added earlier (for forward references).
    void set(int num, const std::string& body);
    int next_number() const { return int(bodies_.size()) + 1; }
    // Writes the file; throws std::runtime_error.
    void write(const QString& path) const;

    static std::string ref(int num) { return std::to_string(num) + " 0 R"; }

private:
    std::vector<std::string> bodies_;
};
