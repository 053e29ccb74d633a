#include "engine/pdf_pages.h"
#include "engine/atomic_file.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QFileInfo>
#include <map>
#include <set>
#include <vector>

namespace engine {

struct PdfPageSource::Impl {
    QByteArray data; // qpdf reads from this buffer until the source goes
    QPDF pdf;
    std::vector<QPDFObjectHandle> pages;
    std::map<QPDFObjGen, int> index_of_page;
    std::string version;
};

namespace {

// Runs f and turns every qpdf failure into EngineError with qpdf's own message.
template <class F>
auto qpdf_guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const EngineError&) {
        throw;
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw EngineError("il documento è protetto da una password di apertura");
        throw EngineError(e.what());
    } catch (const std::exception& e) {
        throw EngineError(e.what());
    }
}

QPDFObjectHandle named_destination(QPDF& pdf, QPDFObjectHandle name)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (name.isName()) {
        QPDFObjectHandle dests = root.getKey("/Dests");
        return dests.isDictionary() ? dests.getKey(name.getName()) : QPDFObjectHandle::newNull();
    }
    QPDFObjectHandle tree = root.getKey("/Names").isDictionary() ? root.getKey("/Names").getKey("/Dests")
                                                                  : QPDFObjectHandle::newNull();
    QPDFObjectHandle found = QPDFObjectHandle::newNull();
    if (tree.isDictionary()) {
        QPDFNameTreeObjectHelper helper(tree, pdf);
        helper.findObject(name.getUTF8Value(), found);
    } else {
        QPDFObjectHandle dests = root.getKey("/Dests");
        if (dests.isDictionary())
            found = dests.getKey("/" + name.getUTF8Value());
    }
    return found;
}

// Annotations changed for one output, with their original entries, put back once the
// pages are copied so the next output starts from the source as it was.
class AnnotationChanges {
public:
    AnnotationChanges() = default;
    AnnotationChanges(const AnnotationChanges&) = delete;
    AnnotationChanges& operator=(const AnnotationChanges&) = delete;
    ~AnnotationChanges()
    {
        try {
            for (auto& [annot, original] : saved_) {
                for (const std::string& key : annot.getKeys())
                    annot.removeKey(key);
                for (const std::string& key : original.getKeys())
                    annot.replaceKey(key, original.getKey(key));
            }
        } catch (...) {
            // the source is only read from memory; nothing on disk depends on it
        }
    }
    void save(QPDFObjectHandle annot) { saved_.emplace_back(annot, annot.shallowCopy()); }

private:
    std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> saved_;
};

// Prepares the annotations of the pages first..last of the in-memory source so that
// copying them pulls in nothing outside the range: qpdf copies every object an
// annotation reaches, and a reference to another page would bring that whole page.
void prepare_annotations(PdfPageSource::Impl& s, int first, int last, AnnotationChanges& changes)
{
    std::set<QPDFObjGen> in_range;
    for (int i = first; i <= last; ++i) {
        QPDFObjectHandle annots = s.pages[size_t(i)].getKey("/Annots");
        if (!annots.isArray())
            continue;
        for (QPDFObjectHandle a : annots.aitems())
            if (a.isIndirect())
                in_range.insert(a.getObjGen());
    }
    const auto outside = [&](QPDFObjectHandle ref) { return ref.isIndirect() && !in_range.count(ref.getObjGen()); };

    for (int i = first; i <= last; ++i) {
        QPDFObjectHandle page = s.pages[size_t(i)];
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (!annots.isArray())
            continue;
        for (QPDFObjectHandle a : annots.aitems()) {
            if (!a.isDictionary())
                continue;
            changes.save(a);
            if (a.hasKey("/P"))
                a.replaceKey("/P", page);
            // the form field tree is not carried over; the widget keeps its appearance
            if (a.getKey("/Subtype").isNameAndEquals("/Widget"))
                a.removeKey("/Parent");
            if (outside(a.getKey("/IRT")))
                a.removeKey("/IRT");
            if (outside(a.getKey("/Popup")))
                a.removeKey("/Popup");

            QPDFObjectHandle dest = a.getKey("/Dest");
            bool via_action = false;
            if (dest.isNull()) {
                QPDFObjectHandle action = a.getKey("/A");
                if (!action.isDictionary() || !action.getKey("/S").isNameAndEquals("/GoTo"))
                    continue;
                dest = action.getKey("/D");
                via_action = true;
            }
            if (dest.isName() || dest.isString())
                dest = named_destination(s.pdf, dest);
            if (dest.isDictionary())
                dest = dest.getKey("/D");
            int target = -1;
            if (dest.isArray() && dest.getArrayNItems() > 0) {
                QPDFObjectHandle p = dest.getArrayItem(0);
                if (p.isIndirect()) {
                    const auto it = s.index_of_page.find(p.getObjGen());
                    if (it != s.index_of_page.end())
                        target = it->second;
                } else if (p.isInteger()) {
                    target = p.getIntValueAsInt();
                }
            }
            if (via_action)
                a.removeKey("/A");
            if (target < first || target > last) {
                a.removeKey("/Dest");
                continue;
            }
            // An explicit array on the annotation itself, since a named destination would
            // point into the source's name tree, which the output does not have. qpdf
            // turns references to pages other than the one being copied into null, so the
            // page goes in as its source index and is put back after the copy.
            QPDFObjectHandle explicit_dest = dest.shallowCopy();
            explicit_dest.setArrayItem(0, QPDFObjectHandle::newInteger(target));
            a.replaceKey("/Dest", explicit_dest);
        }
    }
}

// Puts the copied pages into the destinations that prepare_annotations left as source
// page indexes.
void restore_destinations(std::vector<QPDFPageObjectHelper> copied, int first)
{
    for (QPDFPageObjectHelper& page : copied) {
        QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
        if (!annots.isArray())
            continue;
        for (QPDFObjectHandle a : annots.aitems()) {
            QPDFObjectHandle dest = a.isDictionary() ? a.getKey("/Dest") : QPDFObjectHandle::newNull();
            if (!dest.isArray() || dest.getArrayNItems() == 0 || !dest.getArrayItem(0).isInteger())
                continue;
            const long long index = dest.getArrayItem(0).getIntValue() - first;
            if (index >= 0 && index < (long long)copied.size())
                dest.setArrayItem(0, copied[size_t(index)].getObjectHandle());
            else
                a.removeKey("/Dest");
        }
    }
}

} // namespace

PdfPageSource::PdfPageSource() : d(std::make_unique<Impl>()) {}
PdfPageSource::~PdfPageSource() = default;

std::unique_ptr<PdfPageSource> PdfPageSource::open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(("impossibile leggere " + path + ": " + file.errorString()).toStdString());
    std::unique_ptr<PdfPageSource> source(new PdfPageSource);
    source->d->data = file.readAll();
    file.close();
    Impl& s = *source->d;
    const std::string name = QFileInfo(path).fileName().toStdString();
    qpdf_guarded([&] {
        s.pdf.setSuppressWarnings(true);
        s.pdf.processMemoryFile(name.c_str(), s.data.constData(), size_t(s.data.size()));
        // a page's copy must not lose /Rotate, /MediaBox or /Resources inherited from
        // the page tree
        s.pdf.pushInheritedAttributesToPage();
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(s.pdf).getAllPages())
            s.pages.push_back(page.getObjectHandle());
        for (size_t i = 0; i < s.pages.size(); ++i)
            s.index_of_page.emplace(s.pages[i].getObjGen(), int(i));
        s.version = s.pdf.getPDFVersion();
    });
    if (s.pages.empty())
        throw EngineError("il documento non contiene pagine leggibili");
    return source;
}

int PdfPageSource::page_count() const
{
    return int(d->pages.size());
}

void PdfPageSource::write_pages(int first, int last, const QString& path)
{
    if (first < 0 || last >= page_count() || first > last)
        throw EngineError("intervallo di pagine non valido");
    AtomicTarget target(path);
    const QByteArray temp = QFile::encodeName(target.temp_path());
    qpdf_guarded([&] {
        AnnotationChanges changes;
        prepare_annotations(*d, first, last, changes);
        QPDF out;
        out.setSuppressWarnings(true);
        out.emptyPDF();
        QPDFPageDocumentHelper pages(out);
        for (int i = first; i <= last; ++i)
            pages.addPage(QPDFPageObjectHelper(d->pages[size_t(i)]), false);
        restore_destinations(pages.getAllPages(), first);
        QPDFWriter writer(out, temp.constData());
        // features of the source (transparency, compression) may need its version
        writer.setMinimumPDFVersion(d->version);
        writer.write();
    });
    target.commit();
}

} // namespace engine
