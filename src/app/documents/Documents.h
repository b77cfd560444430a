#pragma once
// TDocuments: the piece as a document. New, Open, Save and Save As, whether the
// piece differs from what was last saved, opened or built, the file opened with
// parts left out (saving over it asks first), the overwrite question, a file
// changed on disk by anyone else since it was read or written here (saving over it
// asks first), the piece a demonstration puts aside and brings back, and a kept
// piece restored. Every path that would drop unsaved work asks first (Save,
// Discard, Cancel); a failed open keeps the piece on screen. What it needs of the
// window comes through TDocumentsHost, so it can be driven without one; what keeps
// the piece safe hears of every save and replacement through TDocumentsListener.
// User-interface thread only.

#include "app/documents/KeptPiece.h"
#include "app/outline/PieceOutline.h"

#include <memory>
#include <optional>
#include <string>

class QFileDialog;
class QMessageBox;
class QWidget;
class TMessageBundle;
class TPeriodData;

class TDocumentsHost {
public:
    // Holds a running demonstration still while it lives (nothing when none runs).
    class THold {
    public:
        virtual ~THold() = default;
    };

    virtual ~TDocumentsHost() = default;
    // The owner of the documents' dialogs and questions.
    virtual QWidget* dialogOwner() = 0;
    // Shows the question and returns its answer; a demonstration that runs holds
    // still while it stands.
    virtual int ask(QMessageBox& question) = 0;
    // A report the user acknowledges.
    virtual void tell(const std::string& text, const std::string& caption) = 0;
    virtual std::unique_ptr<THold> holdDemonstration() = 0;
    // A demonstration that runs is stopped, giving the user's piece back.
    virtual void stopDemonstration() = 0;
    virtual void stopPlaying() = 0;
    // The piece is about to be replaced: nothing may point into it any more.
    virtual void pieceGoes() = 0;
    // The New dialog's piece, or nothing when the user cancels.
    virtual std::optional<TPieceOutline> chooseNewPiece() = 0;
    // A new piece was built from the New dialog's outline.
    virtual void newPieceBuilt() = 0;
    // Open shows the window first.
    virtual void showOwner() = 0;
};

// Told once the piece was saved, opened, built, put aside, brought back or
// restored: whether it is changed, and which piece is the user's, may be new.
class TDocumentsListener {
public:
    virtual ~TDocumentsListener() = default;
    virtual void pieceSavedOrReplaced() = 0;
};

class TDocuments {
public:
    TDocuments(TPeriodData& periodData, const TMessageBundle& bundle, TDocumentsHost& host);
    TDocuments(const TDocuments&) = delete;
    TDocuments& operator=(const TDocuments&) = delete;

    // ---- The File menu.

    void doNew();
    // Save As while the piece has no name.
    void doSave();
    void doSaveAs();
    void doOpen();

    // ---- The piece.

    // The default piece: sentences A B | A1 B1 of two motives each, in G minor,
    // 2/4 with an eighth's upbeat.
    void createDefault();
    // An untitled piece of the outline, with empty motives, in place of the one
    // there, unchanged: as New builds it but without first chords.
    void build(const TPieceOutline& outline);
    // New's OK: the piece of the outline with its first chords, unchanged.
    void buildNew(const TPieceOutline& outline);
    // Saves the piece and names it after the file. Saves over the piece's own file
    // when it changed since it was opened or last saved here (its content, not its
    // time), or over a file opened with parts the program does not know, only when
    // the user agrees (or saves under another name instead); a failure says why and
    // keeps the old file.
    bool save(const std::string& fileName);
    // A file opened with parts the program does not know is reported; the piece
    // counts as changed. A refused file says why and keeps the piece on screen.
    bool open(const std::string& fileName);
    // The piece differs from what was last saved, opened or built; while a piece
    // is put aside (a demonstration runs), whether that piece did.
    bool isModified() const;
    // False when the user cancels; true once the changes are saved or dropped.
    bool keepChangesOrDrop();
    // True when no file of that name exists or the user agrees to replace it.
    bool confirmOverwrite(const std::string& fileName);
    // The file to write, chosen in the Save dialog in that folder of the program
    // folder (setUpFileDialog) and agreed to replace when it exists; nothing when
    // the user cancels either. Save As and the exports choose their files here.
    std::optional<std::string> chooseFileToWrite(const char* folderName, const char* nameFilters,
                                                 const char* extension);
    // The piece as it is now counts as unchanged (the default piece once its first
    // chords are made).
    void markSaved();
    // The file opened with parts left out; empty when there is none.
    const std::string& incompleteFile() const { return incomplete; }

    // ---- Keeping the piece safe.

    void setListener(TDocumentsListener* value) { listener = value; }
    // The piece on screen with all that is known of it, as it is kept.
    TKeptPiece keptPiece() const;
    // A kept piece comes in as Open brings a piece, under the name it had, changed
    // and with what was known of its file. False with `reason` when it does not
    // read; the piece on screen stays.
    bool restore(const TKeptPiece& piece, std::string& reason);

    // ---- A demonstration's own piece.

    // The piece goes to the copy, a file of the caller's own, as a kept piece; the
    // text written there and what is known of the piece's file (its name, what it
    // held, whether the piece is changed, a file that holds parts the program does
    // not know) are kept until bringPieceBack. False, with a save's report, when
    // the copy could not be written.
    bool putPieceAside(const std::string& copy);
    // The piece put aside comes back, from the text written and with all that was
    // known of it; never from whatever the copy holds now. The copy goes when it
    // still holds exactly that text; otherwise it stays and the user is told.
    // False when nothing was put aside or the piece could not come back.
    bool bringPieceBack(const std::string& copy);
    bool isPieceAside() const { return pieceAside.has_value(); }

    // Our own file dialog in that folder of the program folder (made when
    // missing), asking no overwrite question of its own.
    static void setUpFileDialog(QFileDialog& dialog, const char* folderName, const char* nameFilters,
                                const char* extension);

private:
    // Save As's dialog, then the save; false when cancelled or failed.
    bool saveAs();
    // `overwriteAsked`: Save As's dialog asked already whether to replace the file.
    bool saveTo(const std::string& fileName, bool overwriteAsked);
    // The piece's own file holds something else than this copy last read or wrote there.
    bool changedOnDisk(const std::string& fileName) const;
    // Overwrite (QMessageBox::Ok), Save As (QMessageBox::Save) or Cancel.
    int askAboutChangedFile(const std::string& fileName);
    bool confirmSavingOverIncompleteFile(const std::string& fileName);
    void tellListener();

    TPeriodData& periodData;
    const TMessageBundle& bundle;
    TDocumentsHost& host;
    TDocumentsListener* listener = nullptr;  // not owned
    std::string savedDocument;  // the document text last saved, opened or built
    std::string incomplete;     // opened with parts left out: saving over it asks first
    std::string fileSeen;       // fingerprint of what was last read or written at the piece's file; "" none
    // What was known of the piece a demonstration put aside, and the exact text
    // written to the copy: the piece comes back from that text.
    struct TPieceAside {
        std::string name;
        std::string savedDocument;
        std::string incompleteFile;
        std::string fileSeen;
        bool modified = false;
        std::string text;
    };
    std::optional<TPieceAside> pieceAside;
};
