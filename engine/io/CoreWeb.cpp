// The IO component's loads from web addresses.
#include "engine/io/CoreMK.h"
#include "engine/io/WebLoad.h"
#include "platform/rtl/Arith.h"

void TMxOrvkCoreMK::LoadFromURL(const std::string& Url) {
  if (!StartWebLibrary()) {
    aborting_ = 1;
    return;
  }
  if (StartAsync([this, Url] { LoadFromURL(Url); })) return;
  aborting_ = 0;
  TWebRequest request;
  // An address naming no file after the host loads nothing: a failure, not a success.
  if (SplitWebAddress(Url, request.Address) != TWebSplit::Done) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  request.ProxyAddress = ProxyAddress;
  request.ProxyUser = ProxyUser;
  request.ProxyPassword = ProxyPassword;
  request.OnPiece = [this](Int64 Received, Int64 Length) {
    if (Length > 0 && OnProgress) DoProgress(this, Integer(Trunc(double(Received) * (100.0 / double(Length)))));
    return !aborting_;
  };
  TMemoryStream body;
  const TWebResult result = HttpGet(request, body);
  // A handler that set Aborting stopped the download: nothing more is said.
  if (result == TWebResult::Stopped) return;
  if (result == TWebResult::Failed) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  body.SetPosition(0);
  if (!TryLoadFromStream(body)) {
    aborting_ = 1;
    DoFinishWork();
  }
}
