/*
 * Fills the overlay with the accounts and turns the first button clicked into a single answer.
 * Opening wires every button to Finish, which closes the overlay and passes the choice to the
 * stored reply.
 */
#include "host/signin/SignInDialog.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/Node.h"

namespace host {

void SignInDialog::Open(const std::vector<SignInAccount>& accounts, const std::string& newName,
                        Reply reply) {
    // Must run before reply_ is replaced, or the earlier caller would never get an answer.
    if (IsOpen()) Finish(Cancelled{});
    if (!overlay_.Show(kTemplate)) {
        if (reply) reply(Cancelled{});
        return;
    }
    reply_ = std::move(reply);
    const size_t shown = std::min(accounts.size(), kShownAccounts);
    // With five accounts the rows show indexes 4, 3, 2 and 1.
    for (size_t i = 0; i < shown; ++i) {
        // Newest first: the account made last is the one most likely wanted again.
        const SignInAccount& a = accounts[accounts.size() - 1 - i];
        const std::string path = fmt::format("card/accounts/account{}", i);
        if (engine::Node* button = overlay_.Find(path)) button->SetActive(true);
        overlay_.SetText(path + "/label", a.name);
        // The id is captured by value because the list belongs to the caller and may change before
        // the click.
        overlay_.OnClick(path, [this, id = a.id] { Finish(Chosen{id}); });
    }
    if (engine::Node* empty = overlay_.Find("card/emptyText")) empty->SetActive(shown == 0);
    overlay_.SetText("card/nameText", fmt::format("New account: {}", newName));
    overlay_.OnClick("card/createBtn", [this] { Finish(Create{}); });
    overlay_.OnClick("card/cancelBtn", [this] { Finish(Cancelled{}); });
}

void SignInDialog::Finish(const Choice& choice) {
    overlay_.Close();
    // reply_ is emptied before the call, so a reply that opens the dialog again keeps its new
    // handler.
    if (Reply reply = std::exchange(reply_, nullptr)) reply(choice);
}

}  // namespace host
