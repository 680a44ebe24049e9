#pragma once

#include "engine/scene/Handle.h"

namespace game {

// What a winning bidder asks of the ring it stands in. Customers know the ring only through this, so
// the customers' library does not depend on the auction's, which sits above it.
class IAuctionPlace {
public:
    virtual ~IAuctionPlace() = default;
    // The newest golden animal standing in the ring, taken off its list; empty when none stands there.
    virtual engine::ObjectRef GiveTheAnimalToTheCustomer() = 0;

protected:
    IAuctionPlace() = default;
    IAuctionPlace(const IAuctionPlace&) = default;
    IAuctionPlace& operator=(const IAuctionPlace&) = default;
};

}  // namespace game
