#pragma once
// A TDocumentsHost without a window: questions are answered from a list, in turn
// (a question beyond the list is counted and cancelled), and every call is
// recorded, so tests of TDocuments see what the documents asked of the window.

#include "app/documents/Documents.h"

#include <QMessageBox>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class FakeDocumentsHost : public TDocumentsHost {
public:
    QWidget* dialogOwner() override { return nullptr; }
    int ask(QMessageBox& question) override
    {
        questions.push_back(question.text().toStdString());
        if (onAsk)
            onAsk(question);
        if (nextAnswer < answers.size())
            return answers[nextAnswer++];
        ++unexpectedQuestions;
        return QMessageBox::Cancel;
    }
    void tell(const std::string& text, const std::string& caption) override { told.emplace_back(text, caption); }
    std::unique_ptr<THold> holdDemonstration() override { return std::make_unique<Hold>(*this); }
    void stopDemonstration() override
    {
        ++demonstrationStops;
        if (holds > 0)
            ++demonstrationStopsWhileHeld;
    }
    void stopPlaying() override { ++playerStops; }
    void pieceGoes() override { ++piecesGone; }
    std::optional<TPieceOutline> chooseNewPiece() override
    {
        ++newDialogs;
        return newPiece;
    }
    void newPieceBuilt() override
    {
        ++newPiecesBuilt;
        if (onNewPieceBuilt)
            onNewPieceBuilt();
    }
    void showOwner() override { ++ownerShown; }

    std::vector<QMessageBox::StandardButton> answers;
    std::optional<TPieceOutline> newPiece;   // what the New dialog gives; nothing: cancelled
    std::function<void()> onNewPieceBuilt;  // what the window does to the new piece
    std::function<void(QMessageBox&)> onAsk;  // what happens elsewhere while a question stands

    std::vector<std::string> questions;
    int unexpectedQuestions = 0;
    std::vector<std::pair<std::string, std::string>> told;  // text, caption
    int holds = 0;  // holds that live now
    int demonstrationStops = 0;
    int demonstrationStopsWhileHeld = 0;
    int playerStops = 0;
    int piecesGone = 0;
    int newDialogs = 0;
    int newPiecesBuilt = 0;
    int ownerShown = 0;

private:
    class Hold : public THold {
    public:
        explicit Hold(FakeDocumentsHost& host) : host(host) { ++host.holds; }
        ~Hold() override { --host.holds; }

    private:
        FakeDocumentsHost& host;
    };
    std::size_t nextAnswer = 0;
};

}  // namespace testing_support
