/*
 * Holds the strings that name the store's items, as single constants and as one ordered list.
 * IStoreCredits builds the catalog from the list, and IStore finds goods and balances by comparing
 * or passing on this text, so a changed string asks for a different item.
 */
#pragma once

// The item ids of the store: the coin and the 22 characters. The character templates carry
// the same names, so a character's balance is looked up by its object's name.
class IStoreIDS {
  public:
    // Serves both as the currency's own id and as the currency each character is priced in, so the
    // two must stay the same.
    static constexpr const char* VIRTUAL_CURRENCY = "vc";
    // The character IStoreEvents gives away once the store is ready.
    static constexpr const char* CHARACTER_1 = "char1";
    static constexpr const char* CHARACTER_2 = "char2";
    static constexpr const char* CHARACTER_3 = "char3";
    static constexpr const char* CHARACTER_4 = "char4";
    static constexpr const char* CHARACTER_5 = "char5";
    static constexpr const char* CHARACTER_6 = "char6";
    static constexpr const char* CHARACTER_7 = "char7";
    static constexpr const char* CHARACTER_8 = "char8";
    static constexpr const char* CHARACTER_9 = "char9";
    static constexpr const char* CHARACTER_10 = "char10";
    static constexpr const char* CHARACTER_11 = "char11";
    static constexpr const char* CHARACTER_12 = "char12";
    static constexpr const char* CHARACTER_13 = "char13";
    static constexpr const char* CHARACTER_14 = "char14";
    static constexpr const char* CHARACTER_15 = "char15";
    static constexpr const char* CHARACTER_16 = "char16";
    static constexpr const char* CHARACTER_17 = "char17";
    static constexpr const char* CHARACTER_18 = "char18";
    static constexpr const char* CHARACTER_19 = "char19";
    static constexpr const char* CHARACTER_20 = "char20";
    static constexpr const char* CHARACTER_21 = "char21";
    // A further character also needs an entry in CHARACTERS and a larger array size in
    // IStoreCredits, or it never reaches the catalog.
    static constexpr const char* CHARACTER_22 = "char22";

    // The characters in catalog order.
    static constexpr const char* CHARACTERS[] = {
        CHARACTER_1,  CHARACTER_2,  CHARACTER_3,  CHARACTER_4,  CHARACTER_5,  CHARACTER_6,
        CHARACTER_7,  CHARACTER_8,  CHARACTER_9,  CHARACTER_10, CHARACTER_11, CHARACTER_12,
        CHARACTER_13, CHARACTER_14, CHARACTER_15, CHARACTER_16, CHARACTER_17, CHARACTER_18,
        CHARACTER_19, CHARACTER_20, CHARACTER_21, CHARACTER_22};
};
