/*
 * Builds PDF fixtures in two passes and reads results back. The makers let make_pdf write plain
 * pages first, then reopen the file through edit_mupdf_fixture to add annotations, destinations or
 * rotation that refer to those pages. The readers walk a document inside a read_mupdf_fixture
 * callback and copy what they find into plain values, so no MuPDF object outlives the callback.
 */
#include "support/doc_tools_fixtures.h"
#include "support/fixtures.h"
#include "support/mupdf_fixture.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <QFile>
#include <stdexcept>

namespace {

// The caller owns the returned array and must drop it or hand it to a call that does, as annot()
// does with pdf_dict_put_drop.
pdf_obj* rect(fz_context* ctx, pdf_document* doc, float x0, float y0, float x1, float y1)
{
    pdf_obj* r = pdf_new_array(ctx, doc, 4);
    pdf_array_push_real(ctx, r, x0);
    pdf_array_push_real(ctx, r, y0);
    pdf_array_push_real(ctx, r, x1);
    pdf_array_push_real(ctx, r, y1);
    return r;
}

// The result is an indirect object owned by the caller. It names its page in /P, but the page does
// not list it until the caller pushes it into that page's /Annots.
pdf_obj* annot(fz_context* ctx, pdf_document* doc, pdf_obj* page, const char* subtype, float y)
{
    pdf_obj* a = pdf_add_new_dict(ctx, doc, 6);
    pdf_dict_put(ctx, a, PDF_NAME(Type), PDF_NAME(Annot));
    pdf_dict_put_name(ctx, a, PDF_NAME(Subtype), subtype);
    pdf_dict_put_drop(ctx, a, PDF_NAME(Rect), rect(ctx, doc, 72, y, 200, y + 20));
    pdf_dict_put(ctx, a, PDF_NAME(P), page);
    return a;
}


} // namespace

void make_annotated_pdf(const QString& path, const QString& prefix)
{
    make_pdf(path, {a4({prefix + " 1"}), a4({prefix + " 2"}), a4({prefix + " 3"})});
    edit_mupdf_fixture(path, [](fz_context* ctx, pdf_document* doc) {
        pdf_obj* p0 = pdf_lookup_page_obj(ctx, doc, 0);
        pdf_obj* p1 = pdf_lookup_page_obj(ctx, doc, 1);
        pdf_obj* p2 = pdf_lookup_page_obj(ctx, doc, 2);

        pdf_obj* note = annot(ctx, doc, p0, "Text", 700);
        pdf_dict_put_text_string(ctx, note, PDF_NAME(Contents), "Nota di prova");
        pdf_obj* popup = annot(ctx, doc, p0, "Popup", 650);
        // The two refer to each other, which works because both are indirect objects. A copy has
        // to renumber both ends, and popup_linked in read_annotations checks that it did.
        pdf_dict_put(ctx, popup, PDF_NAME(Parent), note);
        pdf_dict_put(ctx, note, PDF_NAME(Popup), popup);

        pdf_obj* to_third = annot(ctx, doc, p0, "Link", 600);
        pdf_obj* dest = pdf_dict_put_array(ctx, to_third, PDF_NAME(Dest), 2);
        // An explicit destination holds a reference to the page object itself, so copying this
        // annotation can drag the third page along.
        pdf_array_push(ctx, dest, p2);
        pdf_array_push(ctx, dest, PDF_NAME(Fit));

        pdf_obj* named = annot(ctx, doc, p0, "Link", 550);
        pdf_obj* go = pdf_dict_put_dict(ctx, named, PDF_NAME(A), 2);
        pdf_dict_put(ctx, go, PDF_NAME(S), PDF_NAME(GoTo));
        // Only a string is stored here; it leads to a page through the name tree built at the end
        // of this function.
        pdf_dict_put_text_string(ctx, go, PDF_NAME(D), "capitolo");

        pdf_obj* web = annot(ctx, doc, p0, "Link", 500);
        pdf_obj* uri = pdf_dict_put_dict(ctx, web, PDF_NAME(A), 2);
        pdf_dict_put(ctx, uri, PDF_NAME(S), PDF_NAME(URI));
        // The length is passed explicitly: the string has 20 bytes without its terminator.
        pdf_dict_put_string(ctx, uri, PDF_NAME(URI), "https://example.com/", 20);

        pdf_obj* annots = pdf_dict_put_array(ctx, p0, PDF_NAME(Annots), 5);
        for (pdf_obj* a : {note, popup, to_third, named, web}) {
            pdf_array_push(ctx, annots, a);
            // The array took its own reference in the push, so the one from annot() is released
            // here.
            pdf_drop_obj(ctx, a);
        }

        pdf_obj* back = annot(ctx, doc, p2, "Link", 600);
        pdf_obj* back_dest = pdf_dict_put_array(ctx, back, PDF_NAME(Dest), 5);
        pdf_array_push(ctx, back_dest, p0);
        pdf_array_push(ctx, back_dest, PDF_NAME(XYZ));
        // The three numbers are left, top and zoom; a zoom of 0 keeps the current one.
        pdf_array_push_int(ctx, back_dest, 0);
        pdf_array_push_int(ctx, back_dest, 800);
        pdf_array_push_int(ctx, back_dest, 0);
        pdf_array_push_drop(ctx, pdf_dict_put_array(ctx, p2, PDF_NAME(Annots), 1), back);

        // The path is Root, Names, Dests, and then a /Names array that alternates key and value.
        // One leaf with one pair is enough for "capitolo" to lead to the second page.
        pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_obj* names = pdf_dict_put_dict(ctx, root, PDF_NAME(Names), 1);
        pdf_obj* tree = pdf_dict_put_dict(ctx, names, PDF_NAME(Dests), 1);
        pdf_obj* leaf = pdf_dict_put_array(ctx, tree, PDF_NAME(Names), 2);
        pdf_array_push_text_string(ctx, leaf, "capitolo");
        // The value is a bare destination array. The other permitted form, a dictionary with the
        // array under /D, is handled in read_annotations too.
        pdf_obj* chapter = pdf_array_push_array(ctx, leaf, 2);
        pdf_array_push(ctx, chapter, p1);
        pdf_array_push(ctx, chapter, PDF_NAME(Fit));
    });
}

void make_rotated_pdf(const QString& path)
{
    FixturePage portrait = a4({"Verticale"});
    FixturePage landscape = a4({"Orizzontale"});
    landscape.width = 841.89;
    landscape.height = 595.28;
    FixturePage inherited = a4({"Ruotata"});
    make_pdf(path, {portrait, landscape, inherited});
    edit_mupdf_fixture(path, [](fz_context* ctx, pdf_document* doc) {
        pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        // Set on the page tree node, the rotation applies to every page without its own. The first
        // two pages therefore need an explicit 0, and the third must lose any entry of its own to
        // inherit 90.
        pdf_dict_put_int(ctx, pdf_dict_get(ctx, root, PDF_NAME(Pages)), PDF_NAME(Rotate), 90);
        pdf_dict_put_int(ctx, pdf_lookup_page_obj(ctx, doc, 0), PDF_NAME(Rotate), 0);
        pdf_dict_put_int(ctx, pdf_lookup_page_obj(ctx, doc, 1), PDF_NAME(Rotate), 0);
        pdf_dict_del(ctx, pdf_lookup_page_obj(ctx, doc, 2), PDF_NAME(Rotate));
    });
}

std::vector<std::vector<AnnotationInfo>> read_annotations(const QString& path)
{
    std::vector<std::vector<AnnotationInfo>> pages;
    read_mupdf_fixture(path, [&](fz_context* ctx, pdf_document* doc) {
        const int n = pdf_count_pages(ctx, doc);
        // Sized up front so that a page without annotations still has its empty entry and indexes
        // match page numbers.
        pages.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            pdf_obj* page = pdf_lookup_page_obj(ctx, doc, i);
            pdf_obj* annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
            for (int k = 0; k < pdf_array_len(ctx, annots); ++k) {
                pdf_obj* a = pdf_array_get(ctx, annots, k);
                AnnotationInfo info;
                info.subtype = QString::fromUtf8(pdf_to_name(ctx, pdf_dict_get(ctx, a, PDF_NAME(Subtype))));
                pdf_obj* p = pdf_dict_get(ctx, a, PDF_NAME(P));
                // Object numbers identify the page: two references to the same object have the
                // same number. A missing /P passes as well.
                info.points_to_page = !p || pdf_to_num(ctx, p) == pdf_to_num(ctx, page);
                pdf_obj* popup = pdf_dict_get(ctx, a, PDF_NAME(Popup));
                // The link must hold in both directions: the popup's /Parent has to lead back to
                // this very annotation.
                info.popup_linked = popup && pdf_to_num(ctx, pdf_dict_get(ctx, popup, PDF_NAME(Parent))) == pdf_to_num(ctx, a);
                pdf_obj* action = pdf_dict_get(ctx, a, PDF_NAME(A));
                pdf_obj* dest = pdf_dict_get(ctx, a, PDF_NAME(Dest));
                // A direct /Dest comes first; the action's /D is used only when there is none.
                if (!dest && pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
                    dest = pdf_dict_get(ctx, action, PDF_NAME(D));
                if (pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(URI)))
                    info.uri = QString::fromUtf8(pdf_to_str_buf(ctx, pdf_dict_get(ctx, action, PDF_NAME(URI))));
                // Named destinations are looked up in the document, so a name whose entry was lost
                // in a copy leaves dest_page at -1.
                if (pdf_is_name(ctx, dest) || pdf_is_string(ctx, dest))
                    dest = pdf_lookup_dest(ctx, doc, dest);
                if (pdf_is_dict(ctx, dest))
                    dest = pdf_dict_get(ctx, dest, PDF_NAME(D));
                pdf_obj* target = pdf_array_get(ctx, dest, 0);
                // Only a page reference can be turned into an index; a destination without one
                // keeps -1.
                if (pdf_is_indirect(ctx, target))
                    info.dest_page = pdf_lookup_page_number(ctx, doc, target);
                pages[size_t(i)].push_back(info);
            }
        }
    });
    return pages;
}

int count_page_objects(const QString& path)
{
    int count = 0;
    read_mupdf_fixture(path, [&](fz_context* ctx, pdf_document* doc) {
        const int len = pdf_xref_len(ctx, doc);
        // Walks the whole cross-reference table instead of the page tree, which is how unreachable
        // pages are found. Object 0 is skipped because it heads the free list.
        for (int num = 1; num < len; ++num) {
            pdf_obj* obj = nullptr;
            fz_try(ctx) {
                obj = pdf_load_object(ctx, doc, num);
            }
            fz_catch(ctx) {
                obj = nullptr; // a free entry
            }
            // The name must be exactly Page, so the Pages nodes of the tree are not counted. A
            // null object compares as false and can be dropped without harm.
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(Page)))
                ++count;
            pdf_drop_obj(ctx, obj);
        }
    });
    return count;
}
