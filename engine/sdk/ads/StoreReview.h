#pragma once
// The store's in-app review request. There is no store here: a request is recorded and logged.
namespace eng::ads {

class StoreReview {
public:
    static void RequestReview();
    static int requestCount();
};

}  // namespace eng::ads
