/*
 * Tests the command history: execute takes a heap-allocated command and keeps it only if its
 * execute returns true, deleting it otherwise. Undo walks from the newest command to the first
 * whose canUndo is true, undoes it, tells the delegate, then deletes it. A Journal shared by
 * commands and delegate records each call in order, so the tests can check sequencing and
 * ownership.
 */
#include <gtest/gtest.h>

#include "engine/core/KCCommandManager.h"

#include <string>
#include <vector>

namespace {

// Shared log; commands and delegates hold references to it, so it must outlive the manager.
struct Journal {
    std::vector<std::string> lines;
};

// executes_ sets what execute returns and undoable_ what canUndo returns; the destructor logs
// "delete" so the test can see when the manager frees a command.
struct Command : KICommandBase {
    Command(Journal& j, std::string n, bool executes_ = true, bool undoable_ = true)
        : journal(j), executes(executes_), undoable(undoable_)
    {
        name = std::move(n);
    }
    ~Command() override { journal.lines.push_back("delete " + name); }
    bool execute() override { journal.lines.push_back("execute " + name); return executes; }
    void undo() override { journal.lines.push_back("undo " + name); }
    bool canUndo() override { return undoable; }

    Journal& journal;
    bool executes;
    bool undoable;
};

struct Delegate : KICommandManagerDelegate {
    explicit Delegate(Journal& j) : journal(j) {}
    void onCommandExecuted(KICommandBase* c) override { journal.lines.push_back("executed " + c->name); }
    void onCommandUndone(KICommandBase* c) override { journal.lines.push_back("undone " + c->name); }
    Journal& journal;
};

// Names of the stored commands, oldest first.
std::vector<std::string> names(const KCCommandManager& m)
{
    std::vector<std::string> out;
    for (const KICommandBase* c : m.commands())
        out.push_back(c->name);
    return out;
}

using Lines = std::vector<std::string>;

TEST(CommandManager, ExecuteKeepsSuccessesAndDeletesRefusals)
{
    Journal j;
    Delegate d(j);
    KCCommandManager m;
    m.setDelegate(&d);
    // A null command is refused with no call and no log line.
    EXPECT_FALSE(m.execute(nullptr));
    EXPECT_TRUE(m.execute(new Command(j, "a")));
    // A refused command is deleted straight away and the delegate is not told.
    EXPECT_FALSE(m.execute(new Command(j, "b", false)));
    EXPECT_EQ(j.lines, (Lines{"execute a", "executed a", "execute b", "delete b"}));
    EXPECT_EQ(names(m), (Lines{"a"}));
}

TEST(CommandManager, UndoTakesTheNewestUndoableAndTellsTheDelegateAboutIt)
{
    Journal j;
    Delegate d(j);
    KCCommandManager m;
    m.execute(new Command(j, "old"));
    m.execute(new Command(j, "mid"));
    m.execute(new Command(j, "new", true, false));
    // The delegate is set after the executes, so only undo lines reach the cleared journal.
    m.setDelegate(&d);
    j.lines.clear();
    EXPECT_TRUE(m.undo());
    // "new" cannot be undone and is skipped. "mid" is undone, reported while still alive, then
    // deleted.
    EXPECT_EQ(j.lines, (Lines{"undo mid", "undone mid", "delete mid"}));
    // The skipped command keeps its place in the history.
    EXPECT_EQ(names(m), (Lines{"old", "new"}));
}

TEST(CommandManager, UndoWithNothingUndoable)
{
    Journal j;
    KCCommandManager m;
    EXPECT_FALSE(m.undo());
    m.execute(new Command(j, "a", true, false));
    m.execute(new Command(j, "b", true, false));
    j.lines.clear();
    // With nothing undoable, undo returns false and calls no command method.
    EXPECT_FALSE(m.undo());
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(names(m), (Lines{"a", "b"}));
}

TEST(CommandManager, ClearAndDestructionDeleteOldestFirst)
{
    Journal j;
    {
        KCCommandManager m;
        m.execute(new Command(j, "a"));
        m.execute(new Command(j, "b"));
        j.lines.clear();
        m.clear();
        // Commands are deleted oldest first, and the manager's destructor does the same.
        EXPECT_EQ(j.lines, (Lines{"delete a", "delete b"}));
        EXPECT_TRUE(m.commands().empty());
        m.execute(new Command(j, "c"));
        m.execute(new Command(j, "d"));
        j.lines.clear();
    }
    EXPECT_EQ(j.lines, (Lines{"delete c", "delete d"}));
}

// A delegate that undoes again from inside the notification (as a listener of
// the "stroke undone" event may): each command is undone and deleted once.
TEST(CommandManager, UndoFromInsideTheNotificationUndoesTheNextCommand)
{
    Journal j;
    // Calls undo again from inside the notification for "b", while b is still alive.
    struct Reentrant : Delegate {
        using Delegate::Delegate;
        void onCommandUndone(KICommandBase* c) override
        {
            Delegate::onCommandUndone(c);
            if (manager && c->name == "b")
                manager->undo();
        }
        KCCommandManager* manager = nullptr;
    } d(j);
    KCCommandManager m;
    d.manager = &m;
    m.execute(new Command(j, "a"));
    m.execute(new Command(j, "b"));
    m.setDelegate(&d);
    j.lines.clear();
    EXPECT_TRUE(m.undo());
    // b is off the list before it is reported, so the inner undo takes a. The inner call deletes a
    // before the outer deletes b, and each command is deleted once.
    EXPECT_EQ(j.lines, (Lines{"undo b", "undone b", "undo a", "undone a", "delete a", "delete b"}));
    EXPECT_TRUE(m.commands().empty());
}

} // namespace
