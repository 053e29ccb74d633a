#include "engine/pdf_merge.h"
#include "engine/mupdf_support.h"
#include "engine/pdf_save.h"

#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct GraftMapDeleter {
    fz_context* ctx;
    void operator()(pdf_graft_map* m) const { pdf_drop_graft_map(ctx, m); }
};
using GraftMapPtr = std::unique_ptr<pdf_graft_map, GraftMapDeleter>;

// The page entries the engine's own page grafting copies; inherited ones are flattened
// into the page first.
pdf_obj* const* copied_page_keys(int* count)
{
    static pdf_obj* const keys[] = {PDF_NAME(Contents), PDF_NAME(Resources), PDF_NAME(MediaBox),
                                    PDF_NAME(CropBox),  PDF_NAME(BleedBox),  PDF_NAME(TrimBox),
                                    PDF_NAME(ArtBox),   PDF_NAME(Rotate),    PDF_NAME(UserUnit),
                                    PDF_NAME(Group)};
    *count = int(sizeof keys / sizeof keys[0]);
    return keys;
}

// Prepares the annotations of one source page for copying. The source is only read
// into memory and never saved, so it may be changed:
// - /P (the page) and a widget's /Parent (the form field tree, which is not carried
//   over) would drag the source's page tree into the copy, so they go; /P is set on
//   the copy instead;
// - a GoTo destination (explicit, named or inside a /A action) becomes a direct /Dest
//   array whose first element is the target's page index in the source, or disappears
//   when the target is not a page of the source. The copy's first element is then
//   replaced by the copied page.
void prepare_annotations(fz_context* ctx, pdf_document* src, pdf_obj* page,
                         const std::unordered_map<int, int>& index_of_page, int pages)
{
    pdf_obj* annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
    const int n = pdf_array_len(ctx, annots);
    for (int k = 0; k < n; ++k) {
        pdf_obj* annot = pdf_array_get(ctx, annots, k);
        if (!pdf_is_dict(ctx, annot))
            continue;
        pdf_dict_del(ctx, annot, PDF_NAME(P));
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Widget)))
            pdf_dict_del(ctx, annot, PDF_NAME(Parent));

        pdf_obj* dest = pdf_dict_get(ctx, annot, PDF_NAME(Dest));
        int via_action = 0;
        if (!dest) {
            pdf_obj* action = pdf_dict_get(ctx, annot, PDF_NAME(A));
            if (!pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
                continue;
            dest = pdf_dict_get(ctx, action, PDF_NAME(D));
            via_action = 1;
        }
        if (pdf_is_name(ctx, dest) || pdf_is_string(ctx, dest))
            dest = pdf_lookup_dest(ctx, src, dest);
        if (pdf_is_dict(ctx, dest))
            dest = pdf_dict_get(ctx, dest, PDF_NAME(D));
        int target = -1;
        const int len = pdf_array_len(ctx, dest);
        if (len > 0) {
            pdf_obj* first = pdf_array_get(ctx, dest, 0);
            if (pdf_is_indirect(ctx, first)) {
                const auto it = index_of_page.find(pdf_to_num(ctx, first));
                if (it != index_of_page.end())
                    target = it->second;
            } else if (pdf_is_int(ctx, first) && pdf_to_int(ctx, first) >= 0 && pdf_to_int(ctx, first) < pages) {
                target = pdf_to_int(ctx, first);
            }
        }
        // dest may live inside the entries replaced below: build the new array first
        if (target >= 0) {
            pdf_obj* placeholder = pdf_new_array(ctx, src, len);
            pdf_array_push_int(ctx, placeholder, target);
            for (int j = 1; j < len; ++j)
                pdf_array_push(ctx, placeholder, pdf_array_get(ctx, dest, j));
            pdf_dict_put_drop(ctx, annot, PDF_NAME(Dest), placeholder);
        } else {
            pdf_dict_del(ctx, annot, PDF_NAME(Dest));
        }
        if (via_action)
            pdf_dict_del(ctx, annot, PDF_NAME(A));
    }
}

// Gathers the page objects under a page tree node, in order, into out (room for n).
// Gives 0 for a tree it does not trust (a cycle, too deep, more pages than counted).
int collect_pages(fz_context* ctx, pdf_obj* node, pdf_obj** out, int n, int* found, int depth)
{
    if (depth > 64)
        return 0;
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    const int len = pdf_array_len(ctx, kids);
    for (int i = 0; i < len; ++i) {
        pdf_obj* kid = pdf_array_get(ctx, kids, i);
        if (pdf_mark_obj(ctx, kid))
            return 0;
        int ok = 1;
        if (pdf_dict_get(ctx, kid, PDF_NAME(Kids)))
            ok = collect_pages(ctx, kid, out, n, found, depth + 1);
        else if (*found < n)
            out[(*found)++] = kid;
        else
            ok = 0;
        pdf_unmark_obj(ctx, kid);
        if (!ok)
            return 0;
    }
    return 1;
}

} // namespace

int count_pdf_pages(const QString& path)
{
    try {
        Context ctx;
        PdfDocPtr doc = open_pdf(ctx, path);
        int pages = 0;
        guarded(ctx, [&] {
            if (!pdf_needs_password(ctx, doc.get()))
                pages = pdf_count_pages(ctx, doc.get());
        });
        return pages > 0 ? pages : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

struct PdfMerger::Impl {
    Context ctx;
    PdfDocPtr out{nullptr, PdfDocDeleter{ctx}};
    int pages = 0;
};

PdfMerger::PdfMerger() : d(std::make_unique<Impl>())
{
    fz_context* ctx = d->ctx;
    pdf_document* doc = nullptr;
    guarded(ctx, [&] { doc = pdf_create_document(ctx); });
    d->out.reset(doc);
}

PdfMerger::~PdfMerger() = default;

int PdfMerger::page_count() const
{
    return d->pages;
}

int PdfMerger::append_file(const QString& path, const std::function<std::optional<QString>()>& password)
{
    fz_context* ctx = d->ctx;
    pdf_document* dst = d->out.get();
    PdfDocPtr src = open_pdf_authenticated(ctx, path, password); // closed when this function returns
    int n = 0;
    guarded(ctx, [&] { n = pdf_count_pages(ctx, src.get()); });

    // Page lookups walk the page tree each time; on thousands of pages that costs more
    // than the copy itself, so the source's page objects are gathered once.
    std::vector<pdf_obj*> src_pages(size_t(n), nullptr);
    pdf_obj** src_page_data = src_pages.data();
    guarded(ctx, [&] {
        pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, src.get()), "Root/Pages");
        int found = 0;
        if (!collect_pages(ctx, root, src_page_data, n, &found, 0) || found != n)
            for (int i = 0; i < n; ++i) // an unusual tree: the engine's own lookup
                src_page_data[i] = pdf_lookup_page_obj(ctx, src.get(), i);
    });
    std::unordered_map<int, int> index_of_page;
    index_of_page.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        int num = 0;
        guarded(ctx, [&] { num = pdf_to_num(ctx, src_pages[size_t(i)]); });
        if (num > 0)
            index_of_page.emplace(num, i);
    }
    for (int i = 0; i < n; ++i)
        guarded(ctx, [&] { prepare_annotations(ctx, src.get(), src_pages[size_t(i)], index_of_page, n); });

    // The output is our own flat page tree: appending to its /Kids directly spares the
    // lookup of the last page that every insertion at the end would make.
    pdf_obj* tree = nullptr;
    guarded(ctx, [&] { tree = pdf_dict_getp(ctx, pdf_trailer(ctx, dst), "Root/Pages"); });

    // One graft map per input: objects shared by its pages (fonts, images) are copied once.
    pdf_graft_map* raw_map = nullptr;
    guarded(ctx, [&] { raw_map = pdf_new_graft_map(ctx, dst); });
    GraftMapPtr map(raw_map, GraftMapDeleter{ctx});

    int key_count = 0;
    pdf_obj* const* keys = copied_page_keys(&key_count);
    std::vector<ObjPtr> copies;
    copies.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        pdf_obj* dict = nullptr;
        guarded(ctx, [&] { dict = pdf_new_dict(ctx, dst, 8); });
        ObjPtr page_dict(dict, ObjDeleter{ctx});
        pdf_obj* ref = nullptr;
        guarded(ctx, [&] {
            pdf_obj* page = src_pages[size_t(i)];
            pdf_flatten_inheritable_page_items(ctx, page);
            pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Page));
            for (int k = 0; k < key_count; ++k) {
                pdf_obj* value = pdf_dict_get(ctx, page, keys[k]);
                if (value)
                    pdf_dict_put_drop(ctx, dict, keys[k], pdf_graft_mapped_object(ctx, map.get(), value));
            }
            ref = pdf_add_object(ctx, dst, dict);
        });
        ObjPtr page_ref(ref, ObjDeleter{ctx});
        guarded(ctx, [&] {
            pdf_dict_put(ctx, ref, PDF_NAME(Parent), tree);
            pdf_obj* kids = pdf_dict_get(ctx, tree, PDF_NAME(Kids));
            pdf_array_push(ctx, kids, ref);
            pdf_dict_put_int(ctx, tree, PDF_NAME(Count), pdf_array_len(ctx, kids));
        });
        copies.push_back(std::move(page_ref));
        ++d->pages;
    }

    // Annotations after all pages exist, so a link can point at any copied page.
    for (int i = 0; i < n; ++i) {
        pdf_obj* target_page = copies[size_t(i)].get();
        guarded(ctx, [&] {
            pdf_obj* annots = pdf_dict_get(ctx, src_pages[size_t(i)], PDF_NAME(Annots));
            const int count = pdf_array_len(ctx, annots);
            if (count == 0)
                return;
            pdf_obj* copied = pdf_dict_put_array(ctx, target_page, PDF_NAME(Annots), count);
            for (int k = 0; k < count; ++k) {
                pdf_obj* annot = pdf_array_get(ctx, annots, k);
                if (!pdf_is_dict(ctx, annot))
                    continue;
                pdf_array_push_drop(ctx, copied, pdf_graft_mapped_object(ctx, map.get(), annot));
                pdf_obj* copy = pdf_array_get(ctx, copied, pdf_array_len(ctx, copied) - 1);
                pdf_dict_put(ctx, copy, PDF_NAME(P), target_page);
                pdf_obj* dest = pdf_dict_get(ctx, copy, PDF_NAME(Dest));
                pdf_obj* first = pdf_array_get(ctx, dest, 0);
                if (pdf_is_int(ctx, first)) {
                    const int t = pdf_to_int(ctx, first);
                    if (t >= 0 && t < n)
                        pdf_array_put(ctx, dest, 0, copies[size_t(t)].get());
                    else
                        pdf_dict_del(ctx, copy, PDF_NAME(Dest));
                }
            }
        });
    }
    return n;
}

void PdfMerger::save(const QString& path)
{
    if (d->pages == 0)
        throw EngineError("nessuna pagina da unire");
    save_document(d->ctx, d->out.get(), path);
}

} // namespace engine
