#pragma once
#include <list>
#include <string>

// An undoable action of the player.
class KICommandBase {
public:
    virtual ~KICommandBase() = default;
    // True when the command did something worth keeping for undo.
    virtual bool execute() = 0;
    virtual void undo() = 0;
    // True when the command may be undone now.
    virtual bool canUndo() = 0;

    std::string name;
};

// Told about the commands a manager keeps and undoes.
class KICommandManagerDelegate {
public:
    virtual ~KICommandManagerDelegate() = default;
    virtual void onCommandExecuted(KICommandBase* command) = 0;
    // The command passed is the one that was undone; it is deleted right
    // after this call returns.
    virtual void onCommandUndone(KICommandBase* command) = 0;
};

// Runs commands and keeps those that succeeded for undo. It owns every
// command handed to execute from that moment on.
class KCCommandManager {
public:
    KCCommandManager() = default;
    KCCommandManager(const KCCommandManager&) = delete;
    KCCommandManager& operator=(const KCCommandManager&) = delete;
    ~KCCommandManager();

    // Runs the command; keeps it (and tells the delegate) when it did
    // something, else deletes it. False for a null command.
    bool execute(KICommandBase* command);

    // Undoes the newest command that allows it, tells the delegate, deletes
    // it. Newer commands that refused stay, in their order. False when no
    // command could be undone.
    bool undo();

    // Deletes every recorded command, oldest first.
    void clear();

    KICommandManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(KICommandManagerDelegate* delegate) { m_delegate = delegate; }

    // Oldest first.
    const std::list<KICommandBase*>& commands() const { return m_commands; }

private:
    std::list<KICommandBase*> m_commands;
    KICommandManagerDelegate* m_delegate = nullptr;
};
