#pragma once
// TRecovery: the unsaved piece kept safe, and the pieces other copies left behind.
// A few seconds after a change the piece is kept in a file of this window's own in
// the user's folder (kKeptPieceFolder, <host>-<process>-<n>.mvo), written as a save
// writes it; the delay runs from the first change after the last keep, so steady
// work is kept that often too. A save, a piece replaced unchanged and a normal end
// remove the file, and a piece unchanged again is not kept; while a demonstration
// has put the user's piece aside, that copy (temp-<host>-<process>-<n>.mvo) is the
// kept piece. At the next start the pieces left by copies that no longer run on
// this host are offered one at a time, the newest first: Restore ends the offer
// with that piece on screen, Discard goes on to the next, Decide Later leaves it and
// the rest for the next start. Nothing wakes while nothing changes: one single-shot
// timer, armed by a change. A keep that fails is told once, until one works again.
// User-interface thread only.

#include "app/documents/CopyMark.h"
#include "app/documents/Documents.h"
#include "app/documents/KeptPiece.h"

#include <QTimer>

#include <string>

class TRecovery : public TDocumentsListener {
public:
    // Where the kept pieces are and who this copy is.
    struct TPlaces {
        std::string keptFolder;      // this copy's kept pieces and those left by others
        std::string putAsideFolder;  // the demonstrations' put-aside copies
        TCopyMark self;
        std::string program;         // what this copy's process runs, as runningProgram names it
        TProcessLookup processes = runningProgram;

        // This copy of the program, in the user's folder.
        static TPlaces ofThisCopy();
    };
    static constexpr int kKeepDelayMs = 3000;

    // Listens to the documents while it lives.
    TRecovery(TDocuments& documents, TDocumentsHost& host, TPlaces places = TPlaces::ofThisCopy(),
              int keepDelayMs = kKeepDelayMs);
    ~TRecovery() override;
    TRecovery(const TRecovery&) = delete;
    TRecovery& operator=(const TRecovery&) = delete;

    // ---- Keeping the piece.

    // The piece may have changed: kept once the delay is over; a change while the
    // delay runs adds nothing.
    void pieceChanged();
    bool isKeepArmed() const { return timer.isActive(); }
    // The piece as it is now: kept when changed (unless kept so already), its file
    // removed when not; nothing of the demonstration's piece on screen while the
    // user's is put aside. The delay's end, and a kill's last act.
    void keepNow();
    // As keepNow, telling nothing of a failure: the program is being ended.
    void keepBeforeEnd();
    // The run ends normally (the piece was saved or discarded): the kept piece goes,
    // and nothing is kept any more.
    void end();
    // The file of this window's kept piece; "" while it keeps none.
    const std::string& keptFile() const { return ownFile; }

    // ---- The start.

    // Offers the pieces left by copies that no longer run; see above.
    void offerLeftPieces();

    // TDocumentsListener: kept or removed at once.
    void pieceSavedOrReplaced() override { keepNow(); }

private:
    enum class TOffer { Next, Done };
    TOffer offer(const TLeftPiece& left, std::size_t waiting);
    void restore(const TLeftPiece& left);
    bool reserveOwnFile(std::string& reason);
    void removeOwnFile();
    // False with `reason` when the piece should be kept and could not be.
    bool keep(std::string& reason);
    void keepFailed(const std::string& reason);

    TDocuments& documents;
    TDocumentsHost& host;
    TPlaces places;
    QTimer timer;
    std::string ownFile;   // reserved by this window; "" none
    std::string keptText;  // what ownFile holds; "" nothing yet
    bool failing = false;  // the last keep failed and was told
    bool ended = false;
};
