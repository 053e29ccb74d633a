/*
 * Adds a line of red text with a chosen opacity to the pages of a PDF by editing page objects and
 * wrapping their content streams. write_watermark first builds what the pages have in common, in
 * Shared; mark_page then takes one page at a time, computes its text matrix, claims a resource
 * name and puts the text stream last in Contents. The font and graphics state must exist before
 * the first page is marked, since the name search compares against them. The output is written
 * after the last page.
 */
#include "engine/watermark_writer.h"
#include "engine/page_tool_open.h"
#include "engine/pdf_save.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>

namespace engine {

namespace {

// The text as a hex string in WinAnsi, the encoding of the simple Latin font.
std::string win_ansi_hex(const QString& text)
{
    // Hex form needs no escaping of parentheses or backslashes in the text.
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "<";
    // Goes by code points, so a character stored as a surrogate pair becomes one question mark and
    // not two.
    for (char32_t u : text.toUcs4()) {
        int c = fz_windows_1252_from_unicode(int(u));
        if (c < 0 || c > 255)
            c = '?';
        // High four bits first: 'A' is 65, which gives 4 and 1, so the text A( comes out as
        // <4128>.
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + ">";
}

// Compares object numbers, not contents. Null and direct objects never match, so an entry counts
// as this run's own only when it refers to the very object this run added.
bool same_ref(fz_context* ctx, pdf_obj* a, pdf_obj* b)
{
    return a && b && pdf_is_indirect(ctx, a) && pdf_is_indirect(ctx, b) && pdf_to_num(ctx, a) == pdf_to_num(ctx, b);
}

// What every page shares: the font, the graphics state with the fill alpha, the "q" stream,
// and one text stream per distinct placement (pages of one size and rotation share it).
struct Shared {
    // The deleters need the context even while the pointers are empty; write_watermark fills the
    // members in afterwards.
    explicit Shared(fz_context* ctx)
        : font(nullptr, ObjDeleter{ctx}), gstate(nullptr, ObjDeleter{ctx}), push_state(nullptr, ObjDeleter{ctx})
    {
    }
    ObjPtr font;
    ObjPtr gstate;
    ObjPtr push_state;
    // The operand of Tj, already encoded by win_ansi_hex.
    std::string text;
    // Keyed by the full stream text, which includes the matrix and the resource name, so pages of
    // equal size still get separate streams when their names differ.
    std::map<std::string, ObjPtr> streams;
};

// A resource name no other content of this page uses, or the one this run already added
// to resources the page shares with pages done before.
std::string claim_resource_name(fz_context* ctx, pdf_obj* page, const Shared& shared)
{
    // A plain array, with nothing to destroy if a MuPDF call in the lambda jumps out; 32
    // characters hold the prefix and any int.
    char name[32] = {0};
    pdf_obj* font = shared.font.get();
    pdf_obj* gstate = shared.gstate.get();
    guarded(ctx, [&] {
        // mark_page has already flattened inherited entries onto the page, so a plain lookup finds
        // them. Without that, an inherited dictionary would be missed and then hidden behind a new
        // empty one.
        pdf_obj* res = pdf_dict_get(ctx, page, PDF_NAME(Resources));
        if (!pdf_is_dict(ctx, res))
            res = pdf_dict_put_dict(ctx, page, PDF_NAME(Resources), 2);
        pdf_obj* fonts = pdf_dict_get(ctx, res, PDF_NAME(Font));
        if (!pdf_is_dict(ctx, fonts))
            fonts = pdf_dict_put_dict(ctx, res, PDF_NAME(Font), 1);
        pdf_obj* states = pdf_dict_get(ctx, res, PDF_NAME(ExtGState));
        if (!pdf_is_dict(ctx, states))
            states = pdf_dict_put_dict(ctx, res, PDF_NAME(ExtGState), 1);
        for (int k = 0;; ++k) {
            std::snprintf(name, sizeof name, "TvWm%d", k);
            pdf_obj* f = pdf_dict_gets(ctx, fonts, name);
            pdf_obj* g = pdf_dict_gets(ctx, states, name);
            // Both entries must be this run's before the name is reused. A name taken by something
            // else in either dictionary is skipped, because the same name has to serve for Tf and
            // for gs: a foreign font called TvWm0 leads to TvWm1.
            if (same_ref(ctx, f, font) && same_ref(ctx, g, gstate))
                break;
            if (!f && !g) {
                pdf_dict_puts(ctx, fonts, name, font);
                pdf_dict_puts(ctx, states, name, gstate);
                break;
            }
        }
    });
    return name;
}

// Returns the stream for this content, adding it to the document on first use. The map in shared
// owns the reference, so the returned pointer is borrowed and lasts as long as shared does.
pdf_obj* text_stream(fz_context* ctx, pdf_document* d, Shared& shared, const std::string& content)
{
    auto found = shared.streams.find(content);
    if (found == shared.streams.end()) {
        BufferPtr buf(nullptr, BufferDeleter{ctx});
        ObjPtr ref(nullptr, ObjDeleter{ctx});
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(content.data());
        const size_t len = content.size();
        guarded(ctx, [&] {
            buf.reset(fz_new_buffer_from_copied_data(ctx, bytes, len));
            ref.reset(pdf_add_stream(ctx, d, buf.get(), nullptr, 0));
        });
        // Stored only once the stream has been added, so a failed add leaves no empty entry
        // behind.
        found = shared.streams.emplace(content, std::move(ref)).first;
    }
    return found->second.get();
}

// Marks the page with this object number. The order is fixed: flattening precedes the name search,
// and the name is part of the stream text, so the stream comes after it.
void mark_page(fz_context* ctx, pdf_document* d, int page_number, const WatermarkText& mark, Shared& shared)
{
    ObjPtr ref(nullptr, ObjDeleter{ctx});
    pdf_obj* page = nullptr;
    fz_rect media = fz_empty_rect;
    fz_matrix ctm = fz_identity;
    guarded(ctx, [&] {
        ref.reset(pdf_new_indirect(ctx, d, page_number, 0));
        page = ref.get();
        pdf_flatten_inheritable_page_items(ctx, page);
        pdf_page_obj_transform(ctx, page, &media, &ctm);
    });
    // The page area as displayed, with rotation applied: a 595 x 842 page with /Rotate 90 gives w
    // = 842 and h = 595.
    const fz_rect box = fz_transform_rect(media, ctm);
    const double w = box.x1 - box.x0, h = box.y1 - box.y0;
    const double x = box.x0 + w / 2 + mark.x_from_middle;
    // For a box from 0,0 to 595,842 the default settings give x = 297.5 - 140 = 157.5 and y = 842
    // * 0.5 = 421.
    const double y = box.y0 + h * mark.baseline_fraction;

    // text space -> displayed page (y down): the baseline runs along (cos, -sin), the glyphs'
    // up along (-sin, -cos); then back into the page's own user space
    const double angle = mark.angle_degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    // At angle 0 this is {1, 0, 0, -1, x, y}: the text runs right and the -1 stands the glyphs
    // upright in a space where y grows downwards. At 90 degrees it is {0, -1, -1, 0, x, y}, so the
    // text climbs the page.
    const fz_matrix shown = {float(cs), float(-sn), float(-sn), float(-cs), float(x), float(y)};
    const fz_matrix tm = fz_concat(shown, fz_invert_matrix(ctm));

    const std::string n = claim_resource_name(ctx, page, shared);
    // The first Q ends the shared "q" stream, so Tm alone places the text in user space. 0 Tr
    // fills the glyphs, which is what the rg colour and the ca alpha act on.
    const std::string content = "Q\nq /" + n + " gs 0.85 0.05 0.05 rg 0 Tr BT /" + n + " "
                                + pdf_number(mark.font_size) + " Tf " + pdf_number(tm.a) + " " + pdf_number(tm.b) + " "
                                + pdf_number(tm.c) + " " + pdf_number(tm.d) + " " + pdf_number(tm.e) + " "
                                + pdf_number(tm.f) + " Tm " + shared.text + " Tj ET Q\n";
    pdf_obj* mark_stream = text_stream(ctx, d, shared, content);
    pdf_obj* push_state = shared.push_state.get();

    // the existing content wrapped in q ... Q, so a cm it leaves in force cannot move the text
    guarded(ctx, [&] {
        pdf_obj* old = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        // Assigned before fz_try and not changed inside it, so it needs no fz_var.
        pdf_obj* list = pdf_new_array(ctx, d, 3);
        fz_try(ctx)
        {
            pdf_array_push(ctx, list, push_state);
            if (pdf_is_array(ctx, old)) {
                const int len = pdf_array_len(ctx, old);
                for (int k = 0; k < len; ++k)
                    pdf_array_push(ctx, list, pdf_array_get(ctx, old, k));
            } else if (old) {
                pdf_array_push(ctx, list, old);
            }
            pdf_array_push(ctx, list, mark_stream);
            pdf_dict_put(ctx, page, PDF_NAME(Contents), list);
        }
        fz_always(ctx) pdf_drop_obj(ctx, list);
        fz_catch(ctx) fz_rethrow(ctx);
    });
}

} // namespace

void write_watermark(const QString& input, const QString& output, const WatermarkText& mark, const QString& password)
{
    // Comes before the input is opened, so a refusal leaves both files alone.
    refuse_output_over_input(input, output);
    Context ctx;
    PdfDocPtr doc = open_for_tool(ctx, input, password);
    pdf_document* d = doc.get();

    // Declared after ctx and doc and so destroyed before them, while its deleters can still use
    // the context.
    Shared shared(ctx);
    shared.text = win_ansi_hex(mark.text);
    FontPtr helvetica(nullptr, FontDeleter{ctx});
    guarded(ctx, [&] { helvetica.reset(fz_new_base14_font(ctx, "Helvetica")); });
    // Values outside the range go to the nearest limit: 1.7 becomes 1 and -0.2 becomes 0.
    const double alpha = std::clamp(mark.opacity, 0.0, 1.0);
    BufferPtr q(nullptr, BufferDeleter{ctx});
    guarded(ctx, [&] {
        // The encoding has to match win_ansi_hex, which writes one byte per character.
        shared.font.reset(pdf_add_simple_font(ctx, d, helvetica.get(), PDF_SIMPLE_ENCODING_LATIN));
        q.reset(fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>("q\n"), 2));
        shared.push_state.reset(pdf_add_stream(ctx, d, q.get(), nullptr, 0));
        pdf_obj* gs = pdf_new_dict(ctx, d, 2);
        fz_try(ctx)
        {
            pdf_dict_put(ctx, gs, PDF_NAME(Type), PDF_NAME(ExtGState));
            // ca is the alpha for fills; strokes have their own key, not needed for text that is
            // only filled.
            pdf_dict_put_real(ctx, gs, PDF_NAME(ca), alpha);
            // Added as an indirect object, because same_ref recognises it by its number.
            shared.gstate.reset(pdf_add_object(ctx, d, gs));
        }
        fz_always(ctx) pdf_drop_obj(ctx, gs);
        fz_catch(ctx) fz_rethrow(ctx);
    });

    for (int number : page_object_numbers(ctx, d))
        mark_page(ctx, d, number, mark, shared);
    save_document(ctx, d, output);
}

} // namespace engine
