#pragma once
// The score counter under "Player Score" and a label that shows the count of the counter it
// is pointed at, as plain digits.
#include "host/Component.h"

namespace host {
class Label;
}  // namespace host

namespace game {

class parasistemi : public host::Component {
    HOST_COMPONENT(parasistemi)
public:
    host::Label* scoreText = nullptr;
    parasistemi* playerScore = nullptr;  // the counter the label shows
    int para = 0;

    void start() override;
    void update() override;
    // Adds to the counter and saves it to disk at once.
    void UpdateScore(int amount);
};

}  // namespace game
