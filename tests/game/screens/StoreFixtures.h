#pragma once
// The simulated store as the screen tests see it: the store configuration's
// backend is the simulated one, which also notes cancels and restores, and
// a delegate notes what the backend reports.
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/kit/KCStoreConfig.h"
#include "engine/kit/KC_IGP_WRAPPER_TEST.h"
#include "game/core/gcGameData.h"

namespace scrtest {

class NotingBackend : public KEV::KC_IGP_WRAPPER_TEST {
public:
    void restorePurchases() override { notes.push_back("restore"); }
    void cancelPurchase() override { notes.push_back("cancel"); }
    std::vector<std::string> notes;
};

class NotingDelegate : public KEV::KC_IGP_DELEGATE {
public:
    void openShop(KCStoreConfig*) override { notes.push_back("products"); }
    void onPurchaseStarted() override { notes.push_back("started"); }
    void onPurchaseFailed(const KCStoreProduct* product, int32_t flag) override
    {
        notes.push_back("failed " + (product ? product->productId : std::string("-")) + " " +
                        std::to_string(flag));
    }
    void onPurchaseSucceeded(const KCStoreProduct* product) override
    {
        notes.push_back("purchased " + product->productId);
    }
    std::vector<std::string> notes;
};

// Installs the noting backend with the products "pack_unlock" and
// "money_pack" for its lifetime; the plain simulated store comes back after.
class StoreScope {
public:
    StoreScope()
    {
        KCStoreConfig& store = KCStoreConfig::instance();
        auto owned = std::make_unique<NotingBackend>();
        backend = owned.get();
        store.setBackend(std::move(owned));
        store.setDelegate(&delegate);
        pugi::xml_document doc;
        doc.load_string(R"(<store><item name="pack_unlock" product_id="com.test.pack" type="N"/>
                             <item name="money_pack" product_id="com.test.money" type="C"/></store>)");
        store.load(doc.document_element(), KCStoreConfig::DEFAULT_APP_KEY, nullptr);
        delegate.notes.clear();
        // The edition that sells through the store names its products' document.
        KCPropertyMap& edition = gcGameData::instance().editionSettings;
        m_inapp = edition.getString("inapp");
        edition.setString("inapp", "data/share/main/other inapp.xml");
    }
    ~StoreScope()
    {
        gcGameData::instance().editionSettings.setString("inapp", m_inapp);
        KCStoreConfig::instance().setDelegate(nullptr);
        KCStoreConfig::instance().setBackend(std::make_unique<KEV::KC_IGP_WRAPPER_TEST>());
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

    NotingBackend* backend = nullptr;
    NotingDelegate delegate;

private:
    std::string m_inapp;
};

} // namespace scrtest
