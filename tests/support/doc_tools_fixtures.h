// Fixtures and readers for the merge and split tests: pages with annotations and links,
// a page tree with inherited rotation, and what an output holds on each page.
#pragma once

#include <QString>
#include <vector>

// Three A4 pages "{prefix} 1".."{prefix} 3". Page 1: a text note with its popup, a link
// to page 3 (explicit destination), a link to page 2 through the named destination
// "capitolo" in a GoTo action, a URI link. Page 3: a link back to page 1.
void make_annotated_pdf(const QString& path, const QString& prefix);

// Three pages: A4 portrait with /Rotate 0, A4 landscape (842 x 595) with /Rotate 0, and
// an A4 portrait page without /Rotate that inherits /Rotate 90 from the page tree.
void make_rotated_pdf(const QString& path);

struct AnnotationInfo {
    QString subtype;
    int dest_page = -1;       // page index a GoTo link leads to, -1 when it has none
    QString uri;              // for URI links
    bool points_to_page = false; // /P is the page that lists it (or /P is absent)
    bool popup_linked = false;   // a note whose /Popup names a popup whose /Parent is the note
};

// Every page's annotations, read with MuPDF. Throws std::runtime_error.
std::vector<std::vector<AnnotationInfo>> read_annotations(const QString& path);

// Number of objects in the file that are page dictionaries, reachable or not: a copy
// that dragged in pages from outside shows more than its page count.
int count_page_objects(const QString& path);
