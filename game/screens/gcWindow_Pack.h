#pragma once
#include <cstdint>
#include <string>

#include "game/screens/gcPagedWindow.h"

class KCPack;
struct KCStoreProduct;

// The pack list "Packs": the main packs as cards, open, closed or locked; a
// click enters an open pack, tells why a closed one is closed, and offers a
// locked one for money (free edition) or through the store.
class gcWindow_Pack : public gcPagedWindow {
public:
    static constexpr const char* kTypeName = "TWindow_Pack";
    static KCWindow* create();
    static void registerType();

    ~gcWindow_Pack() override;

    void onLoad(const pugi::xml_node& root) override;
    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onShow() override;
    void onShown() override;
    void onHide() override;
    void refresh() override;
    void onButton(int32_t id) override;
    void onItemClick(KCPagesItem* item) override;

    // Shows on each card whether its pack is open, closed or the last open
    // one, with its stars or the stars it needs.
    void fillCards();

    // The answers of "confirm_pack_buy" about the chosen pack: paid for with
    // in-game money (free edition) or bought through the store.
    static void unlockAnswer(void* self, int32_t answer);
    static void buyPackAnswer(void* self, int32_t answer);

    // The name of the pack last clicked.
    std::string chosenPack;

protected:
    // The pack of that name among the main packs, else the tutorial packs;
    // null when neither has it.
    static KCPack* findPack(const std::string& name);
    // The store's record that sells the pack in the store edition, else null.
    static const KCStoreProduct* storeProductOf(const KCPack& pack);
    // Makes the pack current and shows its levels.
    static void enterPack(KCPack* pack);
    // The kind of packs the list shows: 1 for the list named "Tutorial".
    int32_t packKind() const;
};
