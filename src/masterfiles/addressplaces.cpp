#include "masterfiles/addressplaces.h"

#include <algorithm>

namespace tresvia {

void AddressPlaces::setPlaces(int level, std::vector<Place> places)
{
    places_[level] = std::move(places);
}

void AddressPlaces::choose(int level, int key)
{
    if (keys_[level] == key)
        return;
    keys_[level] = key;
    for (int below = level + 1; below < Levels; ++below)
        keys_[below] = 0;
}

std::vector<AddressPlaces::Offer> AddressPlaces::offered(int level) const
{
    std::vector<Offer> offers;
    for (const Place& place : places_[level])
        if (std::equal(place.keys.begin(), place.keys.begin() + level, keys_.begin()))
            offers.push_back({place.keys[level], place.name});
    const int own = keys_[level];
    if (own != 0 && std::none_of(offers.begin(), offers.end(), [own](const Offer& offer) { return offer.key == own; }))
        offers.push_back({own, QString::number(own)});
    return offers;
}

}  // namespace tresvia
