// Generates the inputs of bench/run_doc_tools_a.sh: text pages set in an embedded font,
// with a few link annotations, like a real report.
//   bench_doc_tools_a OUT.pdf PAGES
extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s OUT.pdf PAGINE\n", argv[0]);
        return 2;
    }
    const char* out = argv[1];
    const int pages = std::atoi(argv[2]);
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document* doc = nullptr;
    fz_font* font = nullptr;
    fz_buffer* contents = nullptr;
    // MuPDF reports errors by longjmp; fz_var keeps the values assigned inside fz_try valid in the
    // fz_always block, which drops these three.
    fz_var(doc);
    fz_var(font);
    fz_var(contents);
    int rc = 0;
    fz_try(ctx) {
        doc = pdf_create_document(ctx);
        font = fz_new_font_from_file(ctx, nullptr, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0);
        pdf_obj* f1 = pdf_add_simple_font(ctx, doc, font, PDF_SIMPLE_ENCODING_LATIN);
        pdf_obj* res = pdf_new_dict(ctx, doc, 1);
        // One resource dictionary is shared by all pages, so the font is embedded once; the
        // content streams name it as /F1.
        pdf_dict_puts(ctx, pdf_dict_put_dict(ctx, res, PDF_NAME(Font), 1), "F1", f1);
        for (int i = 0; i < pages; ++i) {
            // A blue rule 2 points thick near the top edge; PDF coordinates grow upwards from the
            // bottom left corner.
            std::string s = "0.2 0.3 0.6 RG 2 w 60 790 m 535 790 l S\n";
            for (int line = 0; line < 40; ++line) {
                char buf[200];
                // integers only: no locale can put a comma into these numbers
                std::snprintf(buf, sizeof buf,
                              "BT /F1 10 Tf 60 %d Td (Pagina %d, riga %d: testo di prova per la misura.) Tj ET\n",
                              760 - 17 * line, i + 1, line + 1);
                // The baselines run from 760 for the first line down to 760 - 17 * 39 = 97 for the
                // fortieth, above the link area, which ends at 60.
                s += buf;
            }
            contents = fz_new_buffer_from_copied_data(ctx, (const unsigned char*)s.data(), s.size());
            // 595 by 842 points is A4; the 0 is the page rotation.
            pdf_obj* page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, 595, 842), 0, res, contents);
            fz_drop_buffer(ctx, contents);
            // Cleared right after the drop: if a later call throws, fz_always would otherwise drop
            // the same buffer twice.
            contents = nullptr;
            // -1 appends at the end, so pages stay in the order of the loop.
            pdf_insert_page(ctx, doc, -1, page);
            pdf_drop_obj(ctx, page);
        }
        // every tenth page links to the first one
        pdf_obj* first = pdf_lookup_page_obj(ctx, doc, 0);
        // Index 9 is page 10, so a 25-page file gets links on pages 10 and 20 only.
        for (int i = 9; i < pages; i += 10) {
            pdf_obj* page = pdf_lookup_page_obj(ctx, doc, i);
            pdf_obj* link = pdf_add_new_dict(ctx, doc, 5);
            pdf_dict_put(ctx, link, PDF_NAME(Type), PDF_NAME(Annot));
            pdf_dict_put(ctx, link, PDF_NAME(Subtype), PDF_NAME(Link));
            pdf_dict_put_rect(ctx, link, PDF_NAME(Rect), fz_make_rect(60, 40, 200, 60));
            pdf_obj* dest = pdf_dict_put_array(ctx, link, PDF_NAME(Dest), 2);
            // pdf_array_push takes its own reference, and first is only borrowed from the lookup,
            // so it is not dropped here.
            pdf_array_push(ctx, dest, first);
            pdf_array_push(ctx, dest, PDF_NAME(Fit));
            // The _drop form hands our reference to link over to the array.
            pdf_array_push_drop(ctx, pdf_dict_put_array(ctx, page, PDF_NAME(Annots), 1), link);
        }
        // The pages hold their own references to these objects by now, so only ours are given up.
        pdf_drop_obj(ctx, res);
        pdf_drop_obj(ctx, f1);
        pdf_write_options opts = pdf_default_write_options;
        opts.do_compress = 1;
        opts.do_compress_fonts = 1;
        // Level 1 leaves out objects that nothing refers to.
        opts.do_garbage = 1;
        opts.do_encrypt = PDF_ENCRYPT_NONE;
        pdf_save_document(ctx, doc, out, &opts);
    }
    // Runs after success and after an error alike. The drop functions accept null, so it does not
    // matter how far the try block got.
    fz_always(ctx) {
        fz_drop_buffer(ctx, contents);
        fz_drop_font(ctx, font);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        std::fprintf(stderr, "%s\n", fz_caught_message(ctx));
        rc = 1;
    }
    // Last, because the drops above and the caught message need the context.
    fz_drop_context(ctx);
    return rc;
}
