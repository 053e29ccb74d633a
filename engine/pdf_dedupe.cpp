/*
 * Finds objects of a PDF that are equal in content and points all references to one of them. The
 * objects reachable from the trailer are loaded into a table indexed by object number, and those
 * that give the document its structure are set aside. Rounds of hashing and exact comparison then
 * merge the others until a round finds nothing more, because merging two objects can make the
 * objects that refer to them equal in turn. Last, the references are rewritten. Nothing is deleted
 * here: merged objects merely lose their references.
 */
#include "engine/pdf_dedupe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Deeper direct nesting than this is never merged: it only happens in hostile files, and
// the recursion below must stay bounded.
constexpr int max_depth = 64;

// One slot per object number. A slot keeps its defaults when nothing reachable refers to that
// number.
struct Node {
    pdf_obj* obj = nullptr; // our own reference, null when unreadable or unreachable
    int gen = 0;            // as the references to it say
    bool reachable = false;
    bool keep = false; // page, page tree node, catalog or the trailer's own
    bool stream = false;
    // Stays -1 for objects that are not streams and for a length that cannot be read.
    int length = -1; // declared /Length of a stream
    // Set on the first attempt even if it fails, so later rounds do not read the same stream
    // again.
    bool bytes_done = false;
    bool bytes_ok = false;
    // Remains 0 for plain objects, which lets one sort order serve both kinds in merge_round().
    std::uint64_t bytes_hash = 0;
};

// Spreads every input bit over the whole word. Each step can be undone, so two different inputs
// cannot give the same output.
std::uint64_t avalanche(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// The order of the arguments matters, so chained calls tell the array [1 2] from [2 1].
std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    return avalanche(h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)));
}

std::uint64_t hash_bytes(const void* data, size_t len)
{
    // The length is passed explicitly, so zero bytes inside strings and streams are hashed too.
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), len));
}

// The calls below that can raise a MuPDF error each run in their own fz_try and report a
// failure through their result, so that one broken object never stops the save.

pdf_obj* load_quietly(fz_context* ctx, pdf_document* doc, int num, bool* is_stream)
{
    pdf_obj* obj = nullptr;
    int stream = 0;
    // Both variables change inside fz_try and are read after a possible longjmp; fz_var keeps
    // their values reliable.
    fz_var(obj);
    fz_var(stream);
    fz_try(ctx) {
        obj = pdf_load_object(ctx, doc, num);
        stream = pdf_obj_num_is_stream(ctx, doc, num);
    }
    fz_catch(ctx) {
        // The object may have loaded before the stream test failed, so its reference is released
        // here.
        pdf_drop_obj(ctx, obj);
        obj = nullptr;
        stream = 0;
    }
    *is_stream = stream != 0;
    return obj;
}

int length_quietly(fz_context* ctx, pdf_obj* dict)
{
    int len = -1;
    fz_var(len);
    fz_try(ctx) {
        // Length may itself be a reference, and resolving that can fail.
        len = pdf_dict_get_int(ctx, dict, PDF_NAME(Length));
    }
    fz_catch(ctx) {
        len = -1;
    }
    return len;
}

// Raw bytes: decrypted, still encoded by the stream's own filters.
fz_buffer* raw_quietly(fz_context* ctx, pdf_document* doc, int num)
{
    fz_buffer* buf = nullptr;
    fz_var(buf);
    fz_try(ctx) {
        // The caller owns the buffer and must drop it.
        buf = pdf_load_raw_stream_number(ctx, doc, num);
    }
    fz_catch(ctx) {
        buf = nullptr;
    }
    return buf;
}

// Holds the state of one merge. run() calls the private steps in a fixed order, since each relies
// on the tables filled by the one before.
class Dedupe {
public:
    Dedupe(fz_context* ctx, pdf_document* doc) : ctx_(ctx), doc_(doc) {}
    ~Dedupe()
    {
        // The objects loaded by load_reachable() stay referenced until here; pdf_drop_obj accepts
        // the null of slots that were not loaded.
        for (Node& n : nodes_)
            pdf_drop_obj(ctx_, n.obj);
    }
    Dedupe(const Dedupe&) = delete;
    Dedupe& operator=(const Dedupe&) = delete;

    DedupeResult run();

private:
    fz_context* ctx_;
    pdf_document* doc_;
    std::vector<Node> nodes_;
    // rep_[n] leads towards the object that stands for n; an object that stands for itself has
    // rep_[n] == n.
    std::vector<int> rep_;
    // Numbers marked but not loaded yet. Using a list instead of recursion keeps long chains of
    // objects off the call stack.
    std::vector<int> pending_;

    // Number 0 and numbers past the end of the xref table have no usable slot.
    bool in_range(int num) const { return num > 0 && num < int(nodes_.size()); }

    int find(int num)
    {
        while (rep_[num] != num) {
            // Shortens the chain while walking it. If 9 was merged into 7 and later 7 into 3,
            // find(9) sets rep_[9] to 3 and returns 3.
            rep_[num] = rep_[rep_[num]];
            num = rep_[num];
        }
        return num;
    }

    // The object a reference now stands for.
    int target(pdf_obj* ref)
    {
        const int num = pdf_to_num(ctx_, ref);
        // A reference outside the table stands for itself, so two of these are equal only when
        // their numbers are.
        return in_range(num) ? find(num) : num;
    }

    // Only direct objects are inspected: every accessor used on them is a plain read that
    // cannot raise, since nothing is resolved.
    void mark(pdf_obj* ref)
    {
        const int num = pdf_to_num(ctx_, ref);
        if (!in_range(num) || nodes_[num].reachable)
            return;
        // Marked before it is queued, so each number is loaded once and reference cycles come to
        // an end.
        nodes_[num].reachable = true;
        // Kept for rewrite(), which needs the generation to build a new reference to this object.
        nodes_[num].gen = pdf_to_gen(ctx_, ref);
        pending_.push_back(num);
    }

    void scan(pdf_obj* obj, int depth)
    {
        if (!obj || depth > max_depth)
            return;
        // A reference is queued and not followed, so the depth counts only direct nesting within
        // one object.
        if (pdf_is_indirect(ctx_, obj)) {
            mark(obj);
        } else if (pdf_is_array(ctx_, obj)) {
            const int n = pdf_array_len(ctx_, obj);
            for (int i = 0; i < n; ++i)
                scan(pdf_array_get(ctx_, obj, i), depth + 1);
        } else if (pdf_is_dict(ctx_, obj)) {
            const int n = pdf_dict_len(ctx_, obj);
            for (int i = 0; i < n; ++i)
                scan(pdf_dict_get_val(ctx_, obj, i), depth + 1);
        }
    }

    // A direct object for v: v itself, or the loaded object it refers to.
    pdf_obj* direct(pdf_obj* v)
    {
        // The result is borrowed. It is null when the reference leads outside the table or to an
        // object that was not loaded.
        if (!v || !pdf_is_indirect(ctx_, v))
            return v;
        const int num = pdf_to_num(ctx_, v);
        return in_range(num) ? nodes_[num].obj : nullptr;
    }

    // Length is left out of dictionary comparison because one stream may hold it directly and
    // another by reference. Its value is compared through Node::length instead.
    static bool is_length_key(fz_context* ctx, pdf_obj* key) { return pdf_name_eq(ctx, key, PDF_NAME(Length)); }

    // The hash only gathers candidates, and same() decides, so a collision costs time but cannot
    // cause a wrong merge. The small leading numbers keep the kinds of value apart: the integer 1
    // and the real 1.0 start from 5 and 6.
    std::uint64_t hash(pdf_obj* obj, bool stream_dict, int depth)
    {
        if (depth > max_depth)
            return 0;
        if (!obj || pdf_is_null(ctx_, obj))
            return 1;
        // The representative is hashed, not the number as written. This is what lets a later round
        // match objects whose references were merged in an earlier one.
        if (pdf_is_indirect(ctx_, obj))
            return mix(2, std::uint64_t(target(obj)));
        if (pdf_is_bool(ctx_, obj))
            return 3 + std::uint64_t(pdf_to_bool(ctx_, obj));
        if (pdf_is_int(ctx_, obj))
            return mix(5, std::uint64_t(pdf_to_int64(ctx_, obj)));
        if (pdf_is_real(ctx_, obj)) {
            const float f = pdf_to_real(ctx_, obj);
            std::uint32_t bits;
            // Copied as bits, since reading a float through an integer pointer is not allowed.
            std::memcpy(&bits, &f, sizeof bits);
            return mix(6, bits);
        }
        if (pdf_is_name(ctx_, obj)) {
            const char* s = pdf_to_name(ctx_, obj);
            return mix(7, hash_bytes(s, std::strlen(s)));
        }
        if (pdf_is_string(ctx_, obj))
            return mix(8, hash_bytes(pdf_to_str_buf(ctx_, obj), pdf_to_str_len(ctx_, obj)));
        if (pdf_is_array(ctx_, obj)) {
            const int n = pdf_array_len(ctx_, obj);
            std::uint64_t h = mix(9, std::uint64_t(n));
            for (int i = 0; i < n; ++i)
                h = mix(h, hash(pdf_array_get(ctx_, obj, i), false, depth + 1));
            return h;
        }
        if (pdf_is_dict(ctx_, obj)) {
            // entry order does not matter to a reader, so the entries are summed
            const int n = pdf_dict_len(ctx_, obj);
            std::uint64_t sum = 0;
            int counted = 0;
            for (int i = 0; i < n; ++i) {
                pdf_obj* key = pdf_dict_get_key(ctx_, obj, i);
                if (stream_dict && is_length_key(ctx_, key))
                    continue;
                sum += mix(hash(key, false, depth + 1), hash(pdf_dict_get_val(ctx_, obj, i), false, depth + 1));
                ++counted;
            }
            // The count is mixed in without the skipped Length, to match the way same() counts
            // entries.
            return mix(mix(10, std::uint64_t(counted)), sum);
        }
        // same() returns false for any kind not handled above, so objects of such a kind are not
        // merged.
        return 11;
    }

    // Exact comparison, with the cases in the same order as hash(). Where the nesting goes past
    // max_depth the answer is false, which leaves the objects separate.
    bool same(pdf_obj* a, pdf_obj* b, bool stream_dict, int depth)
    {
        if (depth > max_depth)
            return false;
        const bool a_null = !a || pdf_is_null(ctx_, a);
        const bool b_null = !b || pdf_is_null(ctx_, b);
        if (a_null || b_null)
            return a_null && b_null;
        const bool a_ref = pdf_is_indirect(ctx_, a);
        const bool b_ref = pdf_is_indirect(ctx_, b);
        // A reference does not equal a direct value, even when it leads to the same content. Two
        // objects that each refer to themselves also stay apart, since their targets differ.
        if (a_ref || b_ref)
            return a_ref && b_ref && target(a) == target(b);
        if (pdf_is_bool(ctx_, a))
            return pdf_is_bool(ctx_, b) && pdf_to_bool(ctx_, a) == pdf_to_bool(ctx_, b);
        if (pdf_is_int(ctx_, a))
            return pdf_is_int(ctx_, b) && pdf_to_int64(ctx_, a) == pdf_to_int64(ctx_, b);
        if (pdf_is_real(ctx_, a))
            return pdf_is_real(ctx_, b) && pdf_to_real(ctx_, a) == pdf_to_real(ctx_, b);
        if (pdf_is_name(ctx_, a))
            return pdf_is_name(ctx_, b) && std::strcmp(pdf_to_name(ctx_, a), pdf_to_name(ctx_, b)) == 0;
        if (pdf_is_string(ctx_, a)) {
            if (!pdf_is_string(ctx_, b))
                return false;
            const size_t len = pdf_to_str_len(ctx_, a);
            // Lengths are compared first, so memcmp does not read past the shorter string.
            return len == pdf_to_str_len(ctx_, b)
                   && std::memcmp(pdf_to_str_buf(ctx_, a), pdf_to_str_buf(ctx_, b), len) == 0;
        }
        if (pdf_is_array(ctx_, a)) {
            if (!pdf_is_array(ctx_, b))
                return false;
            const int n = pdf_array_len(ctx_, a);
            if (n != pdf_array_len(ctx_, b))
                return false;
            for (int i = 0; i < n; ++i)
                if (!same(pdf_array_get(ctx_, a, i), pdf_array_get(ctx_, b, i), false, depth + 1))
                    return false;
            return true;
        }
        if (pdf_is_dict(ctx_, a)) {
            if (!pdf_is_dict(ctx_, b))
                return false;
            int a_count = 0;
            const int n = pdf_dict_len(ctx_, a);
            for (int i = 0; i < n; ++i) {
                pdf_obj* key = pdf_dict_get_key(ctx_, a, i);
                if (stream_dict && is_length_key(ctx_, key))
                    continue;
                // Looked up by key, because the two dictionaries may list their entries in
                // different orders.
                pdf_obj* other = pdf_dict_get(ctx_, b, key);
                if (!other || !same(pdf_dict_get_val(ctx_, a, i), other, false, depth + 1))
                    return false;
                ++a_count;
            }
            int b_count = 0;
            const int m = pdf_dict_len(ctx_, b);
            for (int i = 0; i < m; ++i)
                if (!(stream_dict && is_length_key(ctx_, pdf_dict_get_key(ctx_, b, i))))
                    ++b_count;
            // Each entry of a was found in b, so equal counts mean that b has nothing extra: with
            // A and B in a, and A, B and C in b, 2 against 3 fails.
            return a_count == b_count;
        }
        return false;
    }

    void hash_stream_bytes(int num)
    {
        Node& n = nodes_[num];
        if (n.bytes_done)
            return;
        n.bytes_done = true;
        fz_buffer* buf = raw_quietly(ctx_, doc_, num);
        // bytes_ok stays false, and duplicates() then refuses to merge this stream.
        if (!buf)
            return;
        unsigned char* data = nullptr;
        const size_t len = fz_buffer_storage(ctx_, buf, &data);
        n.bytes_hash = mix(hash_bytes(data, len), len);
        n.bytes_ok = true;
        // Only the hash is kept, so the contents of many streams are not in memory together.
        fz_drop_buffer(ctx_, buf);
    }

    bool same_bytes(int a, int b)
    {
        // Both streams are read again for the final check. The bytes are still encoded, so equal
        // content compressed in two ways counts as different.
        fz_buffer* ba = raw_quietly(ctx_, doc_, a);
        fz_buffer* bb = raw_quietly(ctx_, doc_, b);
        bool equal = false;
        if (ba && bb) {
            unsigned char* da = nullptr;
            unsigned char* db = nullptr;
            const size_t la = fz_buffer_storage(ctx_, ba, &da);
            const size_t lb = fz_buffer_storage(ctx_, bb, &db);
            // The test for zero length avoids calling memcmp on buffers that may have no storage.
            equal = la == lb && (la == 0 || std::memcmp(da, db, la) == 0);
        }
        fz_drop_buffer(ctx_, ba);
        fz_drop_buffer(ctx_, bb);
        return equal;
    }

    // Goes from the cheapest test to the dearest: flags and hashes, then the dictionaries, and the
    // full stream contents only when everything else agrees.
    bool duplicates(int a, int b)
    {
        const Node& na = nodes_[a];
        const Node& nb = nodes_[b];
        if (na.stream != nb.stream)
            return false;
        if (na.stream && (!na.bytes_ok || !nb.bytes_ok || na.bytes_hash != nb.bytes_hash || na.length != nb.length))
            return false;
        if (!same(na.obj, nb.obj, na.stream, 0))
            return false;
        return !na.stream || same_bytes(a, b);
    }

    void load_reachable();
    void keep_structure();
    int merge_round(const std::vector<int>& candidates);
    void rewrite(pdf_obj* obj, int depth);
    void rewrite_all();
};

void Dedupe::load_reachable()
{
    int len = 0;
    guarded(ctx_, [&] { len = pdf_xref_len(ctx_, doc_); });
    // At least one slot, so that slot 0 exists even for an empty table. The vector is not resized
    // afterwards, which keeps references to its nodes valid.
    nodes_.assign(std::max(len, 1), Node{});
    rep_.resize(nodes_.size());
    for (size_t i = 0; i < rep_.size(); ++i)
        rep_[i] = int(i);

    pdf_obj* trailer = pdf_trailer(ctx_, doc_);
    const int n = pdf_dict_len(ctx_, trailer);
    for (int i = 0; i < n; ++i) {
        pdf_obj* key = pdf_dict_get_key(ctx_, trailer, i);
        // the old encryption dictionary is the writer's business, never content
        if (pdf_name_eq(ctx_, key, PDF_NAME(Encrypt)))
            continue;
        pdf_obj* val = pdf_dict_get_val(ctx_, trailer, i);
        if (pdf_is_indirect(ctx_, val)) {
            const int num = pdf_to_num(ctx_, val);
            // Objects the trailer refers to directly, such as the catalog, keep their own number.
            if (in_range(num))
                nodes_[num].keep = true;
        }
        scan(val, 0);
    }
    while (!pending_.empty()) {
        const int num = pending_.back();
        pending_.pop_back();
        Node& node = nodes_[num];
        node.obj = load_quietly(ctx_, doc_, num, &node.stream);
        // An unreadable object keeps a null pointer: it is neither compared nor changed, and
        // references to it stay as they are.
        if (!node.obj)
            continue;
        if (node.stream)
            node.length = length_quietly(ctx_, node.obj);
        // Scanning a loaded object can add to pending_, so the loop runs until everything
        // reachable has been visited.
        scan(node.obj, 0);
    }
}

void Dedupe::keep_structure()
{
    // Two pages with the same content and the same /Parent are still two pages.
    for (Node& node : nodes_) {
        if (!node.obj || !pdf_is_dict(ctx_, node.obj))
            continue;
        pdf_obj* type = pdf_dict_get(ctx_, node.obj, PDF_NAME(Type));
        // A Type given by reference is passed over, because comparing it would mean resolving it,
        // and that can raise an error outside any fz_try.
        if (type && !pdf_is_indirect(ctx_, type)
            && (pdf_name_eq(ctx_, type, PDF_NAME(Page)) || pdf_name_eq(ctx_, type, PDF_NAME(Pages))
                || pdf_name_eq(ctx_, type, PDF_NAME(Catalog))))
            node.keep = true;
    }
    // Page tree nodes without a /Type are found by walking the tree from the catalog.
    pdf_obj* root = direct(pdf_dict_get(ctx_, pdf_trailer(ctx_, doc_), PDF_NAME(Root)));
    if (!root || !pdf_is_dict(ctx_, root))
        return;
    std::vector<int> stack;
    // Guards against a page tree whose Kids lead back to a node already visited.
    std::vector<bool> seen(nodes_.size(), false);
    pdf_obj* pages = pdf_dict_get(ctx_, root, PDF_NAME(Pages));
    if (pages && pdf_is_indirect(ctx_, pages) && in_range(pdf_to_num(ctx_, pages)))
        stack.push_back(pdf_to_num(ctx_, pages));
    while (!stack.empty()) {
        const int num = stack.back();
        stack.pop_back();
        if (seen[num])
            continue;
        seen[num] = true;
        // Set before the object is examined, so a leaf without Kids is protected as well as the
        // branches.
        nodes_[num].keep = true;
        pdf_obj* obj = nodes_[num].obj;
        if (!obj || !pdf_is_dict(ctx_, obj))
            continue;
        pdf_obj* kids = direct(pdf_dict_get(ctx_, obj, PDF_NAME(Kids)));
        if (!kids || !pdf_is_array(ctx_, kids))
            continue;
        const int n = pdf_array_len(ctx_, kids);
        for (int i = 0; i < n; ++i) {
            pdf_obj* kid = pdf_array_get(ctx_, kids, i);
            if (kid && pdf_is_indirect(ctx_, kid) && in_range(pdf_to_num(ctx_, kid)))
                stack.push_back(pdf_to_num(ctx_, kid));
        }
    }
}

int Dedupe::merge_round(const std::vector<int>& candidates)
{
    std::unordered_map<std::uint64_t, std::vector<int>> buckets;
    buckets.reserve(candidates.size());
    for (int num : candidates) {
        // Already merged into another object in an earlier round, so its representative speaks for
        // it.
        if (find(num) != num)
            continue;
        const Node& node = nodes_[num];
        // Computed afresh in each round, because the representatives inside the object may have
        // changed since the last one.
        std::uint64_t h = hash(node.obj, node.stream, 0);
        if (node.stream)
            h = mix(mix(h, 0x5354524dULL), std::uint64_t(std::int64_t(node.length)));
        buckets[h].push_back(num);
    }
    int merged = 0;
    std::vector<int> heads;
    for (auto& [h, members] : buckets) {
        if (members.size() < 2)
            continue;
        // streams alike so far are told apart by their bytes before any pair is compared
        for (int num : members)
            if (nodes_[num].stream)
                hash_stream_bytes(num);
        // Puts streams with equal bytes next to each other, lowest number first. Plain objects all
        // have a bytes_hash of 0, so they are sorted by number alone.
        std::sort(members.begin(), members.end(), [&](int a, int b) {
            if (nodes_[a].bytes_hash != nodes_[b].bytes_hash)
                return nodes_[a].bytes_hash < nodes_[b].bytes_hash;
            return a < b;
        });
        // heads holds the distinct objects of the current run of equal byte hashes. With members
        // 4, 7 and 9, where 7 equals 4 and 9 does not, 4 becomes a head, 7 is merged into it and 9
        // becomes a second head.
        heads.clear();
        for (size_t i = 0; i < members.size(); ++i) {
            const int num = members[i];
            if (i > 0 && nodes_[num].bytes_hash != nodes_[members[i - 1]].bytes_hash)
                heads.clear();
            bool matched = false;
            for (int head : heads) {
                if (duplicates(head, num)) {
                    rep_[num] = head; // lowest number survives: members are in ascending order
                    ++merged;
                    matched = true;
                    break;
                }
            }
            if (!matched)
                heads.push_back(num);
        }
    }
    return merged;
}

// Changes references in place inside one object's direct arrays and dictionaries. It does not
// enter other objects, as rewrite_all() visits those by number.
void Dedupe::rewrite(pdf_obj* obj, int depth)
{
    if (!obj || depth > max_depth || pdf_is_indirect(ctx_, obj))
        return;
    if (pdf_is_array(ctx_, obj)) {
        const int n = pdf_array_len(ctx_, obj);
        for (int i = 0; i < n; ++i) {
            pdf_obj* v = pdf_array_get(ctx_, obj, i);
            if (v && pdf_is_indirect(ctx_, v)) {
                const int t = target(v);
                // For a number outside the table target() returns the number itself, so nodes_[t]
                // is used only with a valid index.
                if (t != pdf_to_num(ctx_, v)) {
                    pdf_obj* ref = pdf_new_indirect(ctx_, doc_, t, nodes_[t].gen);
                    // The container takes over the new reference, so it is not dropped here.
                    pdf_array_put_drop(ctx_, obj, i, ref);
                }
            } else {
                rewrite(v, depth + 1);
            }
        }
    } else if (pdf_is_dict(ctx_, obj)) {
        const int n = pdf_dict_len(ctx_, obj);
        for (int i = 0; i < n; ++i) {
            pdf_obj* v = pdf_dict_get_val(ctx_, obj, i);
            if (v && pdf_is_indirect(ctx_, v)) {
                const int t = target(v);
                if (t != pdf_to_num(ctx_, v)) {
                    pdf_obj* ref = pdf_new_indirect(ctx_, doc_, t, nodes_[t].gen);
                    pdf_dict_put_drop(ctx_, obj, pdf_dict_get_key(ctx_, obj, i), ref);
                }
            } else {
                rewrite(v, depth + 1);
            }
        }
    }
}

void Dedupe::rewrite_all()
{
    // Every rewritten reference points at an identical object, so a document left half
    // rewritten by a failure here is still the same document.
    for (size_t num = 1; num < nodes_.size(); ++num) {
        // Merged objects are skipped, since the rewritten references no longer lead to them.
        if (!nodes_[num].obj || find(int(num)) != int(num))
            continue;
        pdf_obj* obj = nodes_[num].obj;
        guarded(ctx_, [&] { rewrite(obj, 0); });
    }
    // The trailer has no slot in the table, so it is handled separately. Its direct references go
    // to kept objects, but dictionaries nested in it may hold others.
    pdf_obj* trailer = pdf_trailer(ctx_, doc_);
    guarded(ctx_, [&] { rewrite(trailer, 0); });
}

DedupeResult Dedupe::run()
{
    DedupeResult result;
    load_reachable();
    keep_structure();
    std::vector<int> candidates;
    for (size_t num = 1; num < nodes_.size(); ++num) {
        const Node& n = nodes_[num];
        // Unreadable, structural and null objects are left out and cannot be merged.
        if (n.obj && !n.keep && !pdf_is_null(ctx_, n.obj))
            candidates.push_back(int(num));
    }
    result.objects = int(candidates.size());
    // Suppose fonts 12 and 20 differ only in pointing to the equal objects 11 and 19. Round one
    // merges 19 into 11, round two merges 20 into 12, and round three finds nothing, giving rounds
    // = 3 and merged = 2. The loop ends because every round but the last removes at least one
    // candidate.
    for (;;) {
        ++result.rounds;
        const int merged = merge_round(candidates);
        result.merged += merged;
        if (merged == 0)
            break;
    }
    // Without a merge no object is touched, and the document stays as it was loaded.
    if (result.merged > 0)
        rewrite_all();
    return result;
}

} // namespace

DedupeResult merge_duplicate_objects(fz_context* ctx, pdf_document* doc)
{
    // Lives only for this call. If a step throws EngineError, its destructor still releases the
    // loaded objects.
    Dedupe dedupe(ctx, doc);
    return dedupe.run();
}

} // namespace engine
