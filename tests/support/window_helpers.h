// Driving the main window and the viewer from tests.
#pragma once

#include "app/main_window.h"
#include "support/fake_prompts.h"
#include "viewer/pdf_viewer.h"

#include <QtTest>

// Opens file through "Apri", answering the file dialog with it.
inline void open_through_prompts(MainWindow& w, FakePrompts& p, const QString& file)
{
    p.files.push_back(file);
    w.open_pdf();
}

// Loads file in a viewer and waits until its first page has pixels and every page its
// widget (those beyond the first screens come a pass later). Use it in a test slot (it may
// fail the test through QTRY_VERIFY).
inline void load_and_wait(PDFViewer& v, const QString& file)
{
    v.load_pdf(file);
    QTRY_VERIFY(!v.page_labels.isEmpty() && v.page_labels[0]->has_pixels());
    QTRY_COMPARE(v.page_labels.size(), v.page_count());
}
