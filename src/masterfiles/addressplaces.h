// The four levels of an address (country, state, city, municipality), each chosen by its key
// among the places under the level above: the states of the chosen country, the cities of the
// chosen state, the municipalities of the chosen city. Key 0 means nothing is chosen.
//
// A key the record holds that is not under its parent (the place was moved in the ERP, or
// another program wrote the record) is kept as stored: offered on its own, under its number, so
// that showing the record and saving it again leaves it as it was. Only a person's change of a
// level clears the levels below it.
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace tresvia {

class AddressPlaces {
public:
    static constexpr int Levels = 4;

    // A place of one level: the keys from the country down to it (those below it unused).
    struct Place {
        std::array<int, Levels> keys{};
        QString name;
    };
    struct Offer {
        int key = 0;
        QString name;
    };

    // The places of a level, as the ERP's table lists them.
    void setPlaces(int level, std::vector<Place> places);

    int key(int level) const { return keys_[level]; }
    // The key as the record holds it, whatever lies above it.
    void setStoredKey(int level, int key) { keys_[level] = key; }
    // A person's choice: a different key clears the levels below.
    void choose(int level, int key);

    // The places under the keys chosen above the level, and the level's own key when it is
    // not among them.
    std::vector<Offer> offered(int level) const;

private:
    std::array<std::vector<Place>, Levels> places_;
    std::array<int, Levels> keys_{};
};

}  // namespace tresvia
