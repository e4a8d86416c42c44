// The WeChat authorisation page of the development server: shows a code to
// scan and, as if the phone had confirmed, reports the authorisation to the
// program after WECHAT.delayMs (never when negative).
(function () {
  "use strict";
  window.addEventListener("DOMContentLoaded", function () {
    var qr = document.getElementById("qr");
    for (var i = 0; i < 100; ++i) {
      var d = document.createElement("div");
      if ((((i * 2654435761) >>> 0) % 7) < 3 || i % 10 === 0 || i < 10) d.className = "b";
      qr.appendChild(d);
    }
    var appid = new URLSearchParams(location.search).get("appid") || "kxsim";
    if (typeof qt === "undefined" || !qt.webChannelTransport) return;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      var bridge = channel.objects.qtWebObj;
      if (window.WECHAT.delayMs < 0) return;
      document.getElementById("state").textContent = "Waiting for the phone...";
      setTimeout(function () {
        document.getElementById("state").textContent = "Confirmed";
        bridge.authInfo(JSON.stringify({ appid: "kx_wechat_" + appid, code: window.WECHAT.code }));
      }, window.WECHAT.delayMs);
    });
  });
})();
