/*
 * Checks which change notices a document sends and to whom, by attaching recording listeners,
 * running a command and comparing what they recorded with an expected list. The commands are rows
 * of a table, all run through one parameterised test on a fresh document with scripted user
 * answers. A separate test sends notices directly and changes the set of listeners from inside one
 * of them. In both, listeners must be attached before the command, since a recorder holds only
 * what it was told while attached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_user_interaction.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::DocumentChangeRecorder;
using test::FakeUserInteraction;
using test::RipFileBuilder;
using test::TempDir;

struct Fixture {
    TempDir dir;
    FakeUserInteraction ui;
    // Takes ui at construction, so ui has to stay declared above it: members are initialised in
    // declaration order.
    CVELMORADoc doc{ui};

    // The file is written only when a row calls this; rows that don't call it run on a document
    // with no file opened.
    std::string GoodFile() {
        const std::string path = dir.File("good.rip");
        RipFileBuilder(2, 4, 3).WriteTo(path);
        return path;
    }
};

// One command of the document and what it must tell every listener.
struct NoticeCase {
    const char* name;
    // A plain function pointer, so a row's lambda can capture nothing and reaches all it needs
    // through the fixture.
    void (*run)(Fixture& fixture);
    // Compared whole: order and repeats count, and an empty list means that the command must stay
    // silent.
    std::vector<DocumentChange> told;
};
void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.name;
}

class NoticeTest : public ::testing::TestWithParam<NoticeCase> {};

// Two listeners hear the same notices in the same order, and one that was removed before the
// command hears none of them.
TEST_P(NoticeTest, EveryListenerHearsEachNoticeAndARemovedOneNone) {
    Fixture fixture;
    DocumentChangeRecorder first;
    DocumentChangeRecorder second;
    DocumentChangeRecorder removed;
    fixture.doc.AddListener(first);
    fixture.doc.AddListener(removed);
    fixture.doc.AddListener(second);
    // Were it registered twice, `first` would record each notice twice and differ from the row's
    // list.
    fixture.doc.AddListener(first);  // a second add changes nothing
    fixture.doc.RemoveListener(removed);

    GetParam().run(fixture);

    EXPECT_EQ(first.changes, GetParam().told);
    EXPECT_EQ(second.changes, GetParam().told);
    EXPECT_TRUE(removed.changes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NoticeTest,
    ::testing::Values(
        NoticeCase{"OpenAccepted",
                   [](Fixture& f) { f.doc.OpenRipFile(f.GoodFile()); },
                   {DocumentChange::FileOpened}},
        NoticeCase{"OpenDialogAccepted",
                   [](Fixture& f) {
                       f.ui.fileAnswers.push_back(f.GoodFile());
                       f.doc.OnFileOpenRip();
                   },
                   {DocumentChange::FileOpened}},
        NoticeCase{
            "OpenRefused", [](Fixture& f) { f.doc.OpenRipFile(f.dir.File("missing.rip")); }, {}},
        NoticeCase{"OpenEndingWithError1",
                   [](Fixture& f) {
                       // The file is the one that OpenAccepted opens; the negative value set
                       // beforehand is what sets this row apart.
                       f.doc.m_regionLeft[2] = -8;
                       f.doc.OpenRipFile(f.GoodFile());
                   },
                   {}},
        NoticeCase{"LayoutOk",
                   [](Fixture& f) {
                       // Accepts without altering the values, so the notice is expected for the
                       // acceptance itself, not for a difference.
                       f.ui.layoutAnswer = [](ColorViewValues&) { return true; };
                       f.doc.OnChannelLayout();
                   },
                   {DocumentChange::LayoutChanged}},
        NoticeCase{"LayoutCancelled", [](Fixture& f) { f.doc.OnChannelLayout(); }, {}},
        NoticeCase{"InspectorRewritingTwice",
                   [](Fixture& f) {
                       // Two rewrites within one inspector call give two notices, not a single one
                       // when it closes.
                       f.ui.headerRewrites = 2;
                       f.doc.OnRipHeader();
                   },
                   {DocumentChange::HeaderRewritten, DocumentChange::HeaderRewritten}},
        NoticeCase{"InspectorClosedWithoutRewrite", [](Fixture& f) { f.doc.OnRipHeader(); }, {}},
        NoticeCase{"LoadRegion",
                   [](Fixture& f) {
                       // The one expected notice comes from this opening; loading a region adds
                       // none.
                       f.doc.OpenRipFile(f.GoodFile());
                       f.doc.LoadRegion(0, 0, ClientRect{0, 0, 8, 8}, 1.0f);
                   },
                   {DocumentChange::FileOpened}}),
    [](const auto& info) { return std::string(info.param.name); });

// A listener that, when told, removes another listener and adds a third.
class RearrangingListener : public IDocumentListener {
  public:
    RearrangingListener(CVELMORADoc& doc, IDocumentListener& toRemove, IDocumentListener& toAdd)
        : m_doc(doc), m_toRemove(toRemove), m_toAdd(toAdd) {}
    void OnDocumentChanged(DocumentChange) override {
        m_doc.RemoveListener(m_toRemove);
        m_doc.AddListener(m_toAdd);
        // Dropping itself during its own call means that the document's telling must survive
        // losing the entry it is at.
        m_doc.RemoveListener(*this);
    }

  private:
    CVELMORADoc& m_doc;
    IDocumentListener& m_toRemove;
    IDocumentListener& m_toAdd;
};

TEST(DocumentListenerTest, ChangesToTheListenersWhileTellingTakeEffectAtOnce) {
    Fixture fixture;
    DocumentChangeRecorder before;
    DocumentChangeRecorder removed;
    DocumentChangeRecorder added;
    RearrangingListener rearranging(fixture.doc, removed, added);
    fixture.doc.AddListener(before);
    // Has to come before `removed`: listed after it, this one would act only once `removed` had
    // already heard the first change.
    fixture.doc.AddListener(rearranging);
    fixture.doc.AddListener(removed);

    fixture.doc.UpdateAllViews(DocumentChange::LayoutChanged);
    fixture.doc.UpdateAllViews(DocumentChange::HeaderRewritten);

    EXPECT_EQ(before.changes,
              (std::vector{DocumentChange::LayoutChanged, DocumentChange::HeaderRewritten}));
    // Removed by the listener told before it, while the first change was being told.
    EXPECT_TRUE(removed.changes.empty());
    // Added while the first change was being told: it hears from the second on.
    EXPECT_EQ(added.changes, std::vector{DocumentChange::HeaderRewritten});
}

}  // namespace
}  // namespace velmora
