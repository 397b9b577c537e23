-- One player's ping, over and over: BRASSMOOR_USER and BRASSMOOR_TOKEN name the login, and the
-- server runs with the "none" cipher (the form goes as plain JSON).
wrk.method = "POST"
wrk.path = "/game/ping"
wrk.body = '{"version_code":3,"user_id":' .. os.getenv("BRASSMOOR_USER") .. ',"time":0,"map_id":1}'
wrk.headers["Authorization"] = os.getenv("BRASSMOOR_TOKEN")
wrk.headers["Content-Type"] = "text/plain"
