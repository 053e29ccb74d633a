// Typed page selections such as "1,3,5-8" or "tutte", read into zero-based page indexes.
#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

// A selection that is not made of whole numbers and ranges; what() names the bad text.
class PageSelectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The distinct indexes, ascending, within 0 .. total - 1, that txt names: "tutte", "all" or
// nothing for every page; otherwise pieces separated by "," each a page number or a range
// "a-b" (none when b < a). Numbers beyond the document select nothing. The work is bounded
// by total and the length of txt, whatever the size of the numbers. Throws
// PageSelectionError for a piece that is not of these forms.
std::vector<int> parse_pages(const QString& txt, int total);
