/*
 * Fixed wording for PopUp::Open, kept as literals so that a string_view of one stays valid for the
 * whole run.
 */
#pragma once

// The texts of the pop-up dialogs, upper case with their double punctuation.
struct Messages {
    static constexpr const char* are_you_sure_you_want_to_exit = "ARE YOU SURE YOU WANT TO EXIT??";
    // Must not be empty: PopUp::Open shows a button only for a label with text, so the exit dialog
    // would lose the button that quits.
    static constexpr const char* yes = "YES";
    static constexpr const char* no = "NO";
    static constexpr const char* resume_game = "RESUME GAME??";
    static constexpr const char* resume = "RESUME";
    static constexpr const char* there_was_a_problem_during_purchase =
        "THERE WAS A PROBLEM DURING PURCHASE!";
    static constexpr const char* ok = "OK";
    static constexpr const char* need_write_permission =
        "TO SHARE SCREENSHOT WE NEED READ AND WRITE PERMISSION!";
    static constexpr const char* accept = "ACCEPT";
    static constexpr const char* share_anyway = "SHARE ANYWAY";
    static constexpr const char* there_was_a_problem_connecting_to_network =
        "THERE WAS A PROBLEM CONNECTING TO NETWORK!";
    static constexpr const char* share = "SHARE";
    static constexpr const char* game_hash_tag = "";
    static constexpr const char* share_message = "";
};
