// The store's rules: buying unlocks and selects, one product or none is
// selected, every change is saved; a record written for another catalogue
// is fitted to this one on load; a reset reaches the products and the file;
// the content check refuses stores that would share a save file.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Content.h"
#include "platform/scene/Validator.h"
#include "store/ProductSO.h"
#include "store/Store.h"
#include "support/TestSupport.h"

namespace {

using store::ProductSO;
using store::ProductStatue;
using store::Store;
using Json = nlohmann::json;

constexpr ProductStatue kSelected = ProductStatue::Selected;
constexpr ProductStatue kBought = ProductStatue::Bought;
constexpr ProductStatue kForBuy = ProductStatue::ForBuy;

// The store's id names the file, and inside it the record sits under a key with the same id: id 0
// gives DataStore0 outside and Store0.json inside.
std::string SaveFile(int idStore) {
    return fmt::format("data/data.DataStore{}.json.json", idStore);
}

// A store asset (and its products) as content writes it.
void WriteStore(const testing_support::TempDir& dir, const std::string& name, int idStore,
                int products, const Json& authored) {
    Json catalogue = Json::array();
    // A product's place in this list is its id in the store, so P0 has id 0.
    for (int i = 0; i < products; ++i) {
        const std::string path = fmt::format("assets/{}/P{}.json", name, i);
        dir.Write(
            path,
            Json{{"type", "store.ProductSO"}, {"title", fmt::format("P{}", i)}, {"price", 100}}
                .dump());
        catalogue.push_back({{"asset", path}});
    }
    // Writing the same name again replaces the asset. The authored record is taken as given, so a
    // test can pass one that does not match the number of products.
    dir.Write("assets/" + name + ".json", Json{{"type", "store.Store"},
                                               {"_idStore", idStore},
                                               {"_data", authored},
                                               {"_products", catalogue}}
                                              .dump());
}

// The authored and the saved record have the same shape, so one helper serves both writing and
// comparing. A selection of -1 means that none is selected.
Json Record(int selected, std::vector<bool> owned) {
    return {{"idSelectedProduct", selected}, {"isBoughtProducts", owned}};
}

// A test writes any saved record first, then calls Start, which writes the asset, starts the
// runtime and opens the store. Afterwards it can compare three views of one change: the products'
// states, the refresh events and the saved file.
class StoreTest : public testing_support::RuntimeTest {
protected:
    // A run over a three-product store with id 0 whose first product is
    // owned and selected, unless the test wrote another.
    Store* Start(int products = 3, Json authored = Record(0, {true, false, false})) {
        // Written before the runtime starts, so that the load in Open finds it.
        WriteStore(content, "Shop", 0, products, authored);
        StartRuntime();
        return Open();
    }
    // Kept apart from Start so that a test can restart the runtime and open the store again
    // without writing the asset anew.
    Store* Open() {
        Store* s = runtime().content().LoadAsset<Store>("assets/Shop.json");
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The null check below is needed for the same reason: the function goes on after a
        // failure.
        EXPECT_NE(s, nullptr);
        if (s)
            s->handleRefresh.Add(this, std::function<void(store::IProduct*, ProductStatue)>(
                                           [this](store::IProduct* p, ProductStatue st) {
                                               // Events are kept in the order they arrive, since
                                               // the tests check the order as well as the content.
                                               refreshed.emplace_back(
                                                   dynamic_cast<ProductSO*>(p)->id(), st);
                                           }));
        return s;
    }
    // Reads the state from each product and not from the store's record, so a product that missed
    // a change shows up here.
    static std::vector<ProductStatue> States(Store* s) {
        std::vector<ProductStatue> out;
        for (int i = 0; i < s->GetTotalProducts(); ++i)
            out.push_back(dynamic_cast<ProductSO*>(s->GetProduct(i))->state());
        return out;
    }
    Json Saved(int idStore = 0) const {
        // A missing file gives a JSON null, as does a file without this store's key, so a
        // comparison with a record fails without an exception.
        if (!data.Exists(SaveFile(idStore))) return nullptr;
        return Json::parse(data.Read(SaveFile(idStore)))
            .value(fmt::format("Store{}.json", idStore), Json());
    }

    std::vector<std::pair<int, ProductStatue>> refreshed;
};

TEST_F(StoreTest, BuyingUnlocksAndSelectsAndSelectingMovesTheOneSelection) {
    Store* s = Start();
    ASSERT_TRUE(s);
    EXPECT_EQ(States(s), (std::vector{kSelected, kForBuy, kForBuy}));
    EXPECT_FALSE(data.Exists(SaveFile(0))) << "nothing is written before the first change";

    // A purchase is two changes: product 0 gives up the selection but stays owned, then product 1
    // becomes selected. The events must come in that order.
    ASSERT_TRUE(s->BuyProduct(1));
    EXPECT_EQ(States(s), (std::vector{kBought, kSelected, kForBuy}));
    EXPECT_EQ(refreshed,
              (std::vector<std::pair<int, ProductStatue>>{{0, kBought}, {1, kSelected}}));
    // Read straight after the call with no frame between, so the save happens within the purchase.
    EXPECT_EQ(Saved(), Record(1, {true, true, false}));

    // Refusals change nothing and write nothing.
    refreshed.clear();
    EXPECT_FALSE(s->SelectProduct(1)) << "already selected";
    EXPECT_FALSE(s->BuyProduct(1)) << "already owned";
    EXPECT_FALSE(s->SelectProduct(2)) << "not owned";
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(Saved(), Record(1, {true, true, false}));

    // Product 0 is still owned, so it can be selected without another purchase, and the flag of
    // product 1 stays set.
    ASSERT_TRUE(s->SelectProduct(0));
    EXPECT_EQ(States(s), (std::vector{kSelected, kBought, kForBuy}));
    EXPECT_EQ(Saved(), Record(0, {true, true, false}));
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

TEST_F(StoreTest, IdsOutsideTheCatalogueAreRefusedAndLogged) {
    struct Case {
        const char* call;
        int id;
        // Each entry turns its call's answer into "refused", so that calls returning a bool and
        // the one returning a pointer share one check.
        std::function<bool(Store&, int)> run;  // true when refused
    };
    // Valid ids are 0 to 2. The rows try the first id past the end, ones further out and a
    // negative one.
    const Case cases[] = {
        {"AllowBuy", 5, [](Store& s, int id) { return !s.AllowBuy(id); }},
        {"BuyProduct", 3, [](Store& s, int id) { return !s.BuyProduct(id); }},
        {"AllowSelect", -1, [](Store& s, int id) { return !s.AllowSelect(id); }},
        {"SelectProduct", 3, [](Store& s, int id) { return !s.SelectProduct(id); }},
        {"GetProduct", 7, [](Store& s, int id) { return s.GetProduct(id) == nullptr; }},
    };
    Store* s = Start();
    ASSERT_TRUE(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Cleared for each row, because exactly one error line is expected from each call.
        log.Clear();
        EXPECT_TRUE(c.run(*s, c.id));
        EXPECT_EQ(log.Errors(),
                  std::vector<std::string>{
                      fmt::format("The id is out of array lenght: ID {}, Array Lenght: 3", c.id)});
    }
    EXPECT_FALSE(s->IsBoughtProduct(-1));
    EXPECT_FALSE(s->IsBoughtProduct(3));
    EXPECT_EQ(States(s), (std::vector{kSelected, kForBuy, kForBuy}));
    // A refused call must not create the save file either.
    EXPECT_FALSE(data.Exists(SaveFile(0)));
}

TEST_F(StoreTest, PurchasesComeBackAfterARestartAndStoresKeepSeparateFiles) {
    // Id 1 gives this store its own file, so its purchase cannot overwrite that of the store with
    // id 0.
    WriteStore(content, "Other", 1, 2, Record(0, {true, false}));
    Store* s = Start();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->BuyProduct(2));
    Store* other = runtime().content().LoadAsset<Store>("assets/Other.json");
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->BuyProduct(1));

    // The second runtime reads the same data folder, so what it shows can come only from the saved
    // files.
    StopRuntime();
    StartRuntime();
    // The store is fetched again, since the earlier pointer came from the runtime that has
    // stopped.
    s = Open();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetIDSelectedProduct(), 2);
    EXPECT_EQ(States(s), (std::vector{kBought, kForBuy, kSelected}));
    EXPECT_EQ(Saved(0), Record(2, {true, false, true}));
    EXPECT_EQ(Saved(1), Record(1, {true, true}));
}

TEST_F(StoreTest, ARecordForAnotherCatalogueIsFittedOnLoad) {
    struct Case {
        const char* what;
        Json saved;
        int selected;
        std::vector<bool> owned;
        bool logged;  // an error line, and the file kept aside
    };
    // With three products the highest valid selection is 2, so 5 and 3 both become -1 and are
    // logged. The -1 of the empty record is a valid "none" and passes without an error.
    const Case cases[] = {
        // The catalogue grew: new products are not owned, owned ones stay.
        {"shorter", Record(1, {true, true}), 1, {true, true, false}, false},
        {"empty", Record(-1, {}), -1, {false, false, false}, false},
        // The catalogue shrank: the flags of products that are gone are dropped.
        {"longer", Record(0, {true, false, true, true, true}), 0, {true, false, true}, false},
        // A selection outside the catalogue selects none.
        {"selected past the end", Record(5, {true, true, true}), -1, {true, true, true}, true},
        {"selected past a short record", Record(3, {true}), -1, {true, false, false}, true},
        // Only an owned product can be selected: the selection makes it owned.
        {"selected not owned", Record(2, {true, false, false}), 2, {true, false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be in place before Start, because the record is fitted while the store loads.
        data.Write(SaveFile(0), Json{{"Store0.json", c.saved}}.dump());
        log.Clear();
        Store* s = Start();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetIDSelectedProduct(), c.selected);
        EXPECT_EQ(s->data().isBoughtProducts, c.owned);
        EXPECT_EQ(!log.Errors().empty(), c.logged) << testing::PrintToString(log.Errors());
        for (int i = 0; i < 3; ++i) {
            // The selection is tested before the flag: a selected product is also owned, and would
            // otherwise be expected as merely bought.
            const ProductStatue want = i == c.selected ? kSelected : c.owned[i] ? kBought : kForBuy;
            EXPECT_EQ(States(s)[i], want) << "product " << i;
        }
        // Every product can be bought or selected without running off the record.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(s->IsBoughtProduct(i) ? (i == c.selected || s->SelectProduct(i))
                                              : s->BuyProduct(i))
                << i;
        // By now each row has saved at least one purchase or selection, so the file must hold one
        // flag per product, even where it began with five or none.
        EXPECT_EQ(Saved()["isBoughtProducts"].size(), 3u);
        // Ends this run so that the next row's Start loads the record written for that row.
        StopRuntime();
    }
}

TEST_F(StoreTest, AResetReachesTheProductsAndTheFile) {
    Store* s = Start();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->BuyProduct(1));
    ASSERT_TRUE(s->BuyProduct(2));
    std::vector<ProductStatue> seen;
    // Added after both purchases, so it hears only the reset. Product 2 is the selected one at
    // this point.
    dynamic_cast<ProductSO*>(s->GetProduct(2))
        ->handleStateChanged.Add(this, std::function<void(ProductStatue)>(
                                           [&](ProductStatue st) { seen.push_back(st); }));

    s->ResetData();
    // The reset goes back to the authored record, in which product 0 is owned and selected, and
    // not to an empty one.
    EXPECT_EQ(States(s), (std::vector{kSelected, kForBuy, kForBuy}));
    // One event only: the product goes from selected straight to for sale, without passing through
    // bought.
    EXPECT_EQ(seen, std::vector{kForBuy});
    EXPECT_EQ(Saved(), Record(0, {true, false, false}));
    EXPECT_TRUE(s->BuyProduct(1)) << "a reset product can be bought again";
}

// Checks assets without starting a runtime: Problems() loads the folder into a new Content and
// validates it, so a test can rewrite assets and check again.
class StoreContentTest : public ::testing::Test {
protected:
    // The problems the content check finds on the store assets.
    std::vector<std::string> Problems() {
        dir.Write("project.json", testing_support::MinimalProjectJson());
        // Clears static state left by an earlier check, so that each call judges only the assets
        // now in the folder.
        platform::StaticState::ResetAll();
        platform::World world;
        platform::Content c(platform::Content::Options{dir.path(), false});
        std::vector<std::string> out;
        const platform::ValidationReport report = platform::ValidateContent(c, world);
        // The member keeps the full list of the last check, while the returned list holds only the
        // problems of the id and record fields.
        problems.clear();
        for (const platform::ContentProblem& p : report.problems()) {
            problems.push_back(p.ToString());
            // Compared by prefix so that nested fields such as _data.isBoughtProducts count too.
            if (p.field.starts_with("_idStore") || p.field.starts_with("_data"))
                out.push_back(p.ToString());
        }
        return out;
    }
    // Every problem of the last check.
    std::vector<std::string> problems;
    platform::Log::Capture log;
    testing_support::TempDir dir;
};

TEST_F(StoreContentTest, StoresThatWouldShareASaveFileAreProblems) {
    struct Case {
        const char* what;
        int idA, idB;
        std::vector<std::string> problems;
    };
    // A shared id is reported once, on the second store, and the message names the first. An unset
    // id is reported on the store that lacks it.
    const Case cases[] = {
        {"distinct ids", 0, 1, {}},
        {"an unset id",
         -1,
         1,
         {"assets/A.json: A: _idStore: unset: every store needs an id of its own, which names its "
          "save file"}},
        {"a shared id",
         4,
         4,
         {"assets/B.json: B: _idStore: 4 is also the id of assets/A.json; both would save to "
          "Store4.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records fit their catalogues, so the ids are the only possible source of the
        // problems returned.
        WriteStore(dir, "A", c.idA, 2, Record(0, {true, false}));
        WriteStore(dir, "B", c.idB, 2, Record(0, {true, false}));
        EXPECT_EQ(Problems(), c.problems);
    }
}

TEST_F(StoreContentTest, AProductBelongsToOneStore) {
    WriteStore(dir, "A", 0, 2, Record(0, {true, false}));
    dir.Write("assets/B.json", Json{{"type", "store.Store"},
                                    {"_idStore", 1},
                                    {"_data", Record(0, {true})},
                                    {"_products", Json::array({{{"asset", "assets/A/P1.json"}}})}}
                                   .dump());
    // The shared product is reported under _products, which the returned list leaves out, so this
    // only shows that ids and records are in order.
    EXPECT_EQ(Problems(), std::vector<std::string>{});
    // Searches the full list for the one message, so other problems on the assets do not matter
    // here.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        return p ==
               "assets/B.json: B: _products[0]: the product is also in the catalogue of "
               "assets/A.json";
    })) << testing::PrintToString(problems);
}

TEST_F(StoreContentTest, TheAuthoredRecordMustFitTheCatalogue) {
    // Breaks two rules at once: two flags for three products, and a selection of 3 where the last
    // id is 2. Each gets its own problem, the flags first.
    WriteStore(dir, "A", 0, 3, Record(3, {true, false}));
    EXPECT_EQ(
        Problems(),
        (std::vector<std::string>{
            "assets/A.json: A: _data.isBoughtProducts: 2 owned flags for 3 products: one flag "
            "per product is needed",
            "assets/A.json: A: _data.idSelectedProduct: selects product 3 of a catalogue of 3"}));
}

}  // namespace
