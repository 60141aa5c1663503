#pragma once
// The full-screen interstitial and the banner strip: `gecisreklam` and `ReklamInterstitial`
// keep one interstitial loaded and show it when asked (as soon as it has loaded), `banner`
// puts a banner at the top of the screen, `kontrol` hides the scene's advertising group.
#include <memory>

#include "host/Component.h"
#include "host/Sequence.h"

namespace host {
class BannerView;
class Interstitial;
class Object;
}  // namespace host

namespace game {

class InterstitialOffer : public host::Component {
public:
    // Replaces the current interstitial with a freshly loading one; also its closed handler.
    void YeniReklamAl();
    // With true: "Çalıştı" to the log and the show sequence; with false nothing.
    void ReklamAc(bool goster);
    const std::shared_ptr<host::Interstitial>& current() const { return ad_; }

protected:
    void requestShow();

private:
    host::Sequence showWhenLoaded();
    std::shared_ptr<host::Interstitial> ad_;
};

class gecisreklam : public InterstitialOffer {
    HOST_COMPONENT(gecisreklam)
public:
    gecisreklam* reklamdosyam = nullptr;  // switched off when the scene starts

    void start() override;
    void gostersene();
};

class ReklamInterstitial : public InterstitialOffer {
    HOST_COMPONENT(ReklamInterstitial)
public:
    void start() override;
};

class banner : public host::Component {
    HOST_COMPONENT(banner)
public:
    void start() override;
    // The view goes with its scene: a later scene's banner is the only one on screen.
    void onDestroy() override;
    void bannerkapat();
    void bannerac();
    const std::shared_ptr<host::BannerView>& view() const { return view_; }

private:
    std::shared_ptr<host::BannerView> view_;
};

class kontrol : public host::Component {
    HOST_COMPONENT(kontrol)
public:
    host::Object* reklamlar = nullptr;
    void start() override;
};

}  // namespace game
