#pragma once

#include <functional>

// The watcher of a connection whose link to the server broke (Connection::setReconnectWatcher):
// after a moment a small window says "Sunucuya yeniden bağlanılıyor…" with İptal, and the
// windows keep taking their events meanwhile; İptal gives up the reconnecting.
std::function<bool(bool trying)> reconnectNotice();
